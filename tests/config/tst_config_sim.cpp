// The settings pages' shared steps against pelmora-sim over a real socket: the demo drone, flying
// at first, is put on the ground (disarmed) through the simulator's control interface; a tuning
// value is changed and read back, a battery fail-safe action survives a new connection, and the
// compass (twice in a row), level and RC calibrations and a motor test run through as the set-up
// pages see them.

#include "SimSetupCase.h"
#include "config/GcsSettingsPages.h"
#include "config/RcInput.h"
#include "config/VehicleSetupPage.h"

#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

namespace {
const QString kDrone = QStringLiteral("PLM24A0002"); // hovers in the demo
} // namespace

class TestConfigSim : public SimSetupCase {
    Q_OBJECT

    // A link to the demo drone, open with the vehicle's identity and state known.
    std::unique_ptr<DroneLinkStore> link()
    {
        auto store = newLink();
        return linkTo(*store, kDrone) ? std::move(store) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSim());
    }

    void tuningValueIsWrittenAndReadBackOnceLanded()
    {
        auto store = link();
        QVERIFY(store);
        auto tuning = page<ParamPage>(store.get(), QStringLiteral("ParamSettingView"));
        tuning->open();
        QTRY_COMPARE_WITH_TIMEOUT(tuning->values().size(), 22, kWaitMs);

        // The demo drone flies: the guard refuses.
        QSignalSpy status(store.get(), &DroneLinkStore::sysStatusChanged);
        while (store->sysStatus() != QStringLiteral("已解锁"))
            QVERIFY(status.wait(kWaitMs));
        QSignalSpy warned(tuning.get(), &ParamPage::warned);
        QVERIFY(!tuning->guard());
        QCOMPARE(warned.at(0).at(0).toString(), QStringLiteral("无人机未上锁"));

        QCOMPARE(http("PUT", "/sim/drones/" + kDrone + "/position", {{"lng", 118.84666}, {"lat", 32.07724}})
                     .value("ok").toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(store->sysStatus(), QStringLiteral("已上锁"), kWaitMs);
        QVERIFY(tuning->guard());

        const QString id = QStringLiteral("MC_VXY_KP");
        const double wanted = *tuning->value(id) == 150 ? 140 : 150;
        tuning->write(id, wanted);
        QTRY_COMPARE_WITH_TIMEOUT(tuning->value(id), std::optional<double>(wanted), kWaitMs);
        // A value the vehicle clamps shows as the vehicle holds it.
        tuning->write(id, 500);
        QTRY_COMPARE_WITH_TIMEOUT(tuning->value(id), std::optional<double>(200), kWaitMs);
        QCOMPARE(warned.size(), 1);
    }

    void batteryActionSurvivesANewConnection()
    {
        int wanted = 0;
        {
            auto store = link();
            QVERIFY(store);
            auto battery = page<BatterySettingsPage>(store.get());
            battery->open();
            QTRY_COMPARE_WITH_TIMEOUT(battery->values().size(), 3, kWaitMs);
            const int level2 = battery->action(2);
            wanted = battery->action(1) == 4 ? 3 : 4;
            battery->setAction(1, wanted);
            QTRY_COMPARE_WITH_TIMEOUT(battery->action(1), wanted, kWaitMs);
            QCOMPARE(battery->action(2), level2);
            store->disconnect();
        }
        auto store = link();
        QVERIFY(store);
        auto battery = page<BatterySettingsPage>(store.get());
        battery->open(); // a fresh cache: every value comes from the vehicle
        QTRY_COMPARE_WITH_TIMEOUT(battery->values().size(), 3, kWaitMs);
        QCOMPARE(battery->action(1), wanted);
    }

    void calibrationsAndMotorTest()
    {
        auto store = link();
        QVERIFY(store);
        QCOMPARE(http("PUT", "/sim/drones/" + kDrone + "/position", {{"lng", 118.84666}, {"lat", 32.07724}})
                     .value("ok").toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(store->sysStatus(), QStringLiteral("已上锁"), kWaitMs);
        auto setup = page<VehicleSetupPage>(store.get(), QStringLiteral("InstallSettingView"));

        // Compass: the stages the dialog follows, horizontal, vertical, done.
        // The vehicle then goes back to stage 0: the result stays on screen and a second run may start.
        QVERIFY(setup->compassGuard());
        setup->compassOpened();
        QList<int> stages;
        connect(store.get(), &DroneLinkStore::magCalibStageChanged, this, [&] { stages << store->magCalibStage(); });
        setup->calibrateCompass();
        QTRY_VERIFY_WITH_TIMEOUT(stages.contains(3), kWaitMs);
        QCOMPARE(stages, QList<int>({1, 2, 3}));
        QVERIFY(!setup->compassCanStart());
        QTRY_COMPARE_WITH_TIMEOUT(store->magCalibStage(), 0, kWaitMs);
        QCOMPARE(setup->compassStage(), 3);
        QVERIFY(setup->compassCanStart());
        setup->calibrateCompass();
        QTRY_COMPARE_WITH_TIMEOUT(setup->compassStage(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(store->magCalibStage(), 3, kWaitMs);

        // Level: roll and pitch approach 0 within a few seconds.
        QTRY_COMPARE_WITH_TIMEOUT(store->sysStatus(), QStringLiteral("已上锁"), kWaitMs);
        setup->calibrateLevel();
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(store->attitude().roll) < 0.2 && std::abs(store->attitude().pitch) < 0.2, kWaitMs);

        // RC: while calibrating the channels sweep; the sticks follow them.
        QTRY_COMPARE_WITH_TIMEOUT(store->sysStatus(), QStringLiteral("已上锁"), kWaitMs);
        RcInput rc;
        rc.setLink(store.get());
        setup->calibrateRc(true);
        QSet<double> seen;
        connect(&rc, &RcInput::channelsChanged, this, [&] { seen.insert(rc.sticks().value(0).toDouble()); });
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 3, kWaitMs);
        setup->calibrateRc(false);

        // Motor test: motor 3's output rises to 20 % for 3 s, then falls back.
        QTRY_COMPARE_WITH_TIMEOUT(store->sysStatus(), QStringLiteral("已上锁"), kWaitMs);
        auto motors = page<VehicleSetupPage>(store.get(), QStringLiteral("MotorSettingView"));
        motors->confirmPropellersOff(3);
        QVERIFY(store->motorTestRunning());
        QTRY_COMPARE_WITH_TIMEOUT(store->motors().value("Servo3Raw").toInt(), 1200, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(store->motors().value("Servo3Raw").toInt() != 1200, kWaitMs);
    }
};

QTEST_MAIN(TestConfigSim)
#include "tst_config_sim.moc"
