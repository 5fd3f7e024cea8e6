#include "config/VehicleSetupPage.h"

#include "app/Pending.h"

namespace pelmora {

VehicleSetupPage::VehicleSetupPage(QObject *parent) : ParamPage(parent) {}

void VehicleSetupPage::drop(const QFuture<void> &sent)
{
    onFailedAlive(sent, this, [](const ServiceError &) {});
}

void VehicleSetupPage::testMotor(int motor)
{
    if (guard() && link())
        drop(link()->commands().motorTest(motor, MotorTestThrottle));
}

void VehicleSetupPage::calibrateLevel()
{
    if (link())
        drop(link()->commands().levelCalibration());
}

void VehicleSetupPage::calibrateCompass()
{
    if (link())
        drop(link()->commands().compassCalibration());
}

void VehicleSetupPage::calibrateRc(bool start)
{
    if (link())
        drop(link()->commands().rcCalibration(start));
}

bool VehicleSetupPage::compassGuard()
{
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
        if ((s.value == 3 && stage == 4) || (s.value == 4 && stage != 4))
            continue;
        QString state = s.value < stage ? QStringLiteral("done") : s.value == stage ? QStringLiteral("current")
                                                                                    : QStringLiteral("todo");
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
