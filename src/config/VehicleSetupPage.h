#pragma once

#include "config/ParamPage.h"

#include <QVariantList>

namespace pelmora {

// The factory pages that also command the vehicle: motor test, level, compass and RC
// calibration. A command the link cannot send is dropped without a word.
class VehicleSetupPage : public ParamPage {
    Q_OBJECT
public:
    static constexpr double MotorTestThrottle = 20; // percent, run for the command's default 3 s
    static constexpr auto CalibratingStatus = "校准中";

    explicit VehicleSetupPage(QObject *parent = nullptr);

    // Standby guard, then a 3 s test of motor n at 20 %.
    Q_INVOKABLE void testMotor(int motor);
    Q_INVOKABLE void calibrateLevel();
    Q_INVOKABLE void calibrateCompass();
    Q_INVOKABLE void calibrateRc(bool start);
    // The compass dialog may open in standby or while calibrating; else warns.
    Q_INVOKABLE bool compassGuard();

    // The compass dialog's steps for a stage: [{value, title, text, state: "done"|"current"|
    // "todo"|"error"}]; step 3 gives way to step 4 while the stage is 4.
    Q_INVOKABLE static QVariantList compassSteps(int stage);
    // Which compass picture (0..2) the stage shows.
    Q_INVOKABLE static int compassPicture(int stage) { return stage == 1 || stage == 2 ? stage : 0; }
    // "开始校准" is offered before a run and after a failure.
    Q_INVOKABLE static bool compassCanStart(int stage) { return stage == 0 || stage == 4; }

private:
    void drop(const QFuture<void> &sent);
};

} // namespace pelmora
