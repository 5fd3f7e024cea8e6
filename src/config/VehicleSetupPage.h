#pragma once

#include "config/ParamPage.h"

#include <QVariantList>

namespace pelmora {

// The factory pages that also command the vehicle: motor test, level, compass and RC
// calibration. A motor test that cannot be sent is dropped without a word; a calibration command
// that cannot be sent is reported (a warning and calibrationFailure), since the vehicle may be
// left calibrating.
class VehicleSetupPage : public ParamPage {
    Q_OBJECT
    // The RC calibration runs: its start went out and its finish has not.
    Q_PROPERTY(bool rcCalibrating READ rcCalibrating NOTIFY calibrationChanged)
    // What the last calibration command that could not be sent was for; "" when none failed.
    Q_PROPERTY(QString calibrationFailure READ calibrationFailure NOTIFY calibrationChanged)
    // The compass stage the dialog shows: the reported one, except that a result reached while
    // the dialog is shown stays on screen when the vehicle goes back to stage 0.
    Q_PROPERTY(int compassStage READ compassStage NOTIFY compassChanged)
    // "开始校准" is offered before a run, after a failure, and over a result left from an earlier
    // showing of the dialog.
    Q_PROPERTY(bool compassCanStart READ compassCanStart NOTIFY compassChanged)
public:
    static constexpr double MotorTestThrottle = 20; // percent, run for the command's default 3 s
    static constexpr auto CalibratingStatus = "校准中";

    explicit VehicleSetupPage(QObject *parent = nullptr);

    // Standby guard, then a 3 s test of motor n at 20 %. Nothing while a test runs; before the
    // first test on the linked drone, asks for the propellers check (propellersCheckNeeded).
    Q_INVOKABLE void testMotor(int motor);
    // The technician confirmed the propellers are off: remembered for this drone, then the test.
    Q_INVOKABLE void confirmPropellersOff(int motor);
    Q_INVOKABLE void calibrateLevel();
    Q_INVOKABLE void calibrateCompass();
    // Start (true) or finish the RC calibration; the finish leaves rcCalibrating only once sent.
    Q_INVOKABLE void calibrateRc(bool start);
    // The technician closes the RC dialog although its finish did not go out.
    Q_INVOKABLE void abandonRcCalibration();
    // A calibration dialog opened: no failure shown yet.
    Q_INVOKABLE void clearCalibrationFailure();
    // The compass dialog opened: the stage shown is the reported one, no run seen yet.
    Q_INVOKABLE void compassOpened();
    // The compass dialog may open in standby or while calibrating; else warns.
    Q_INVOKABLE bool compassGuard();

    bool rcCalibrating() const { return m_rcCalibrating; }
    QString calibrationFailure() const { return m_calibrationFailure; }
    int compassStage() const;
    bool compassCanStart() const;

    // The compass dialog's steps for a stage: [{value, title, text, state: "done"|"current"|
    // "todo"|"error"}]; step 3 gives way to step 4 while the stage is 4.
    Q_INVOKABLE static QVariantList compassSteps(int stage);
    // Which compass picture (0..2) the stage shows.
    Q_INVOKABLE static int compassPicture(int stage) { return stage == 1 || stage == 2 ? stage : 0; }

signals:
    void calibrationChanged();
    void compassChanged();
    // The first motor test on this drone waits for the technician to confirm the propellers are off.
    void propellersCheckNeeded(int motor);

private:
    void drop(const QFuture<void> &sent);
    // Sends a calibration command; on failure warns and shows what failed, else runs sent.
    void calibrate(QFuture<void> command, const QString &what, std::function<void()> sent = {});
    void setCalibrationFailure(const QString &text);
    void followStage();
    int reportedStage() const;

    bool m_rcCalibrating = false;
    QString m_calibrationFailure;
    bool m_compassRunSeen = false; // stage 1 or 2 reported since the dialog opened
    int m_compassResult = -1;      // the result (3 or 4) of that run, -1 before one
};

} // namespace pelmora
