/*
 * Adds vehicle commands to a settings page: motor tests and level, compass and RC calibration.
 * Motor tests pass the standby guard and a propellers check before they go out. The calibrations
 * share one sending routine, which records a failure for the dialog or clears the previous one.
 * Compass progress does not come from the command's result but from the stages the link reports,
 * which are followed so that a result outlasts the vehicle's return to stage 0.
 */
#include "config/VehicleSetupPage.h"

#include "app/Pending.h"

namespace pelmora {

VehicleSetupPage::VehicleSetupPage(QObject *parent) : ParamPage(parent)
{
    // The base class has already cut the old link's connections to this object when linkChanged
    // arrives, so only the new link needs connecting.
    connect(this, &ParamPage::linkChanged, this, [this] {
        if (link())
            connect(link(), &DroneLinkStore::magCalibStageChanged, this, &VehicleSetupPage::followStage);
        emit compassChanged();
    });
}

void VehicleSetupPage::drop(const QFuture<void> &sent)
{
    // The empty handler takes the failure without showing it.
    onFailedAlive(sent, this, [](const ServiceError &) {});
}

void VehicleSetupPage::testMotor(int motor)
{
    // The running test is checked before the guard, so pressing again during a test raises no
    // standby warning.
    if (!link() || link()->motorTestRunning() || !guard())
        return;
    if (!link()->propellersOffConfirmed()) {
        emit propellersCheckNeeded(motor);
        return;
    }
    drop(link()->startMotorTest(motor, MotorTestThrottle));
}

void VehicleSetupPage::confirmPropellersOff(int motor)
{
    if (!link())
        return;
    link()->confirmPropellersOff();
    // Goes through all the checks again, since the vehicle's status may have changed while the
    // question was open. The confirmation is recorded first, or the same question would come back.
    testMotor(motor);
}

void VehicleSetupPage::calibrate(QFuture<void> command, const QString &what, std::function<void()> sent)
{
    bool failed = false;
    QString message;
    try {
        // Rethrows the exception stored in a failed future, which is how the failure reaches the
        // catch below.
        command.waitForFinished(); // a command completes at once: sent, or not
    } catch (const ServiceError &e) {
        failed = true;
        message = e.msg();
    }
    if (!failed) {
        // A command that went out clears the failure left by an earlier one.
        setCalibrationFailure({});
        if (sent)
            sent();
        return;
    }
    warnText(message);
    setCalibrationFailure(what + QStringLiteral("：") + message);
}

void VehicleSetupPage::calibrateLevel()
{
    if (link())
        calibrate(link()->commands().levelCalibration(), QStringLiteral("水平校准指令未送达"));
}

// Only starts the run; its progress arrives through followStage.
void VehicleSetupPage::calibrateCompass()
{
    if (link())
        calibrate(link()->commands().compassCalibration(), QStringLiteral("磁罗盘校准指令未送达"));
}

void VehicleSetupPage::calibrateRc(bool start)
{
    if (!link())
        return;
    const QString what = start ? QStringLiteral("开始校准指令未送达")
                               : QStringLiteral("结束校准指令未送达，无人机可能仍在校准");
    // The callback runs only when the command was sent, so a failed start leaves the flag false
    // and a failed finish leaves it true.
    calibrate(link()->commands().rcCalibration(start), what, [this, start] {
        if (m_rcCalibrating != start) {
            m_rcCalibrating = start;
            emit calibrationChanged();
        }
    });
}

// Resets the local state only; no command goes to the vehicle.
void VehicleSetupPage::abandonRcCalibration()
{
    m_rcCalibrating = false;
    m_calibrationFailure.clear();
    emit calibrationChanged();
}

void VehicleSetupPage::clearCalibrationFailure()
{
    setCalibrationFailure({});
}

void VehicleSetupPage::setCalibrationFailure(const QString &text)
{
    if (m_calibrationFailure == text)
        return;
    m_calibrationFailure = text;
    emit calibrationChanged();
}

int VehicleSetupPage::reportedStage() const
{
    return link() ? link()->magCalibStage() : 0;
}

void VehicleSetupPage::compassOpened()
{
    m_compassRunSeen = false;
    m_compassResult = -1;
    emit compassChanged();
}

void VehicleSetupPage::followStage()
{
    const int stage = reportedStage();
    // Reported stages 1, 2, 3, 0 leave result 3 behind, and the next 1 or 2 clears it. A 3 or 4
    // without a run seen since the dialog opened is not kept.
    if (stage == 1 || stage == 2) {
        m_compassRunSeen = true;
        m_compassResult = -1;
    } else if ((stage == 3 || stage == 4) && m_compassRunSeen) {
        m_compassResult = stage;
    }
    // Sent for every report, since the shown stage depends on the reported one even when no field
    // here changed.
    emit compassChanged();
}

int VehicleSetupPage::compassStage() const
{
    const int stage = reportedStage();
    return stage == 0 && m_compassResult >= 0 ? m_compassResult : stage;
}

bool VehicleSetupPage::compassCanStart() const
{
    const int stage = reportedStage();
    // Judged by the reported stage, not the shown one: once the vehicle is back at 0, a new run
    // can start while the old result is still on screen.
    return stage == 0 || stage == 4 || (stage == 3 && !m_compassRunSeen);
}

bool VehicleSetupPage::compassGuard()
{
    // Checked before the guard, which would refuse this status on a guarded page because it is not
    // standby.
    if (link() && link()->sysStatus() == QString::fromUtf8(CalibratingStatus))
        return true;
    return guard();
}

QVariantList VehicleSetupPage::compassSteps(int stage)
{
    struct Step {
        int value;
        const char *title;
        const char *text;
    };
    static const Step steps[] = {
        {0, "校准准备", "准备好后点击开始校准"}, {1, "水平校准", "飞机如图进行水平校准"},
        {2, "垂直校准", "飞机如图进行垂直校准"}, {3, "校准通过", "可关闭了"},
        {4, "校准失败", "请重新校准"},
    };
    QVariantList list;
    for (const Step &s : steps) {
        // Stage 4 lists steps 0, 1, 2, 4; other stages list 0, 1, 2, 3.
        if ((s.value == 3 && stage == 4) || (s.value == 4 && stage != 4))
            continue;
        QString state = s.value < stage ? QStringLiteral("done") : s.value == stage ? QStringLiteral("current")
                                                                                    : QStringLiteral("todo");
        // Step 4 is listed only at stage 4, where the comparison above made it current.
        if (s.value == 4)
            state = QStringLiteral("error");
        list.append(QVariantMap{{QStringLiteral("value"), s.value},
                                {QStringLiteral("title"), QString::fromUtf8(s.title)},
                                {QStringLiteral("text"), QString::fromUtf8(s.text)},
                                {QStringLiteral("state"), state}});
    }
    return list;
}

} // namespace pelmora
