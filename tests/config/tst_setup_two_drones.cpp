// Two drones set up one after the other against pelmora-sim over real sockets, as a technician
// does with the settings panel open: drone A is set up (a return height and both battery actions,
// changed in quick succession), then drone B is linked on the same link store. Every set-up page
// must show B's own values, never A's, and a change made now must reach B only, built from B's
// values.

#include "SimSetupCase.h"
#include "config/GcsSettingsPages.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

namespace {
const QString kDroneA = QStringLiteral("PLM24A0001");
const QString kDroneB = QStringLiteral("PLM24A0002");
const QString kReturnHeight = QStringLiteral("RTL_ALT_M");
const QString kActions = QStringLiteral("FS_CONF_A");
} // namespace

class TestSetupTwoDrones : public SimSetupCase {
    Q_OBJECT

    // The simulator's own view of a drone's parameters: {id: value}.
    QJsonObject simParams(const QString &sn) { return http("GET", "/sim/drones/" + sn + "/params"); }
    bool land(const QString &sn, double lng)
    {
        return http("PUT", "/sim/drones/" + sn + "/position", {{"lng", lng}, {"lat", 32.07724}}).value("ok").toBool();
    }
    template <typename Page> std::unique_ptr<Page> openPage(DroneLinkStore &store, const QString &name = {})
    {
        auto p = page<Page>(&store, name);
        p->open();
        return p;
    }
    // The ids of a page whose shown value differs from the drone's own (an empty slot included).
    static QStringList differing(const ParamPage &page, const QJsonObject &drone)
    {
        QStringList out;
        for (const QVariant &row : page.rows()) {
            const QString id = row.toMap().value("id").toString();
            const auto shown = page.value(id);
            if (!shown || std::abs(*shown - drone.value(id).toDouble()) > 1e-4)
                out << id;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSim());
        QVERIFY(land(kDroneA, 118.84666));
        QVERIFY(land(kDroneB, 118.84676));
    }

    void secondDroneShowsAndGetsItsOwnValues()
    {
        const auto link = newLink();
        DroneLinkStore &store = *link;
        QVERIFY(linkTo(store, kDroneA));

        // The panel's pages stay open across the change of drone.
        auto flight = openPage<FlightSettingsPage>(store);
        auto battery = openPage<BatterySettingsPage>(store);
        auto tuning = openPage<ParamPage>(store, QStringLiteral("ParamSettingView"));
        auto mechanism = openPage<ParamPage>(store, QStringLiteral("MechanismSettingView"));
        auto install = openPage<ParamPage>(store, QStringLiteral("InstallSettingView"));
        const QList<ParamPage *> pages{flight.get(), battery.get(), tuning.get(), mechanism.get(), install.get()};
        const QJsonObject ownA = simParams(kDroneA);
        for (ParamPage *p : pages)
            QTRY_COMPARE_WITH_TIMEOUT(differing(*p, ownA), QStringList(), kWaitMs);

        // Set up A: a return height of its own and both battery actions, one right after the other.
        const double heightA = flight->value(kReturnHeight).value() + 17;
        flight->write(kReturnHeight, heightA);
        const int level1 = battery->action(1) == 4 ? 3 : 4;
        const int level2 = battery->action(2) == 5 ? 2 : 5;
        battery->setAction(1, level1);
        battery->setAction(2, level2);
        QTRY_COMPARE_WITH_TIMEOUT(flight->value(kReturnHeight), std::optional<double>(heightA), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(battery->action(1) == level1 && battery->action(2) == level2, kWaitMs);
        const QJsonObject setA = simParams(kDroneA);
        QCOMPARE(setA.value(kReturnHeight).toDouble(), heightA);
        QCOMPARE(setA.value(kActions).toInt() & 0xff, (level2 << 4) | level1);

        // Link B: every page shows B's own values, the return height included, none of A's.
        const QJsonObject ownB = simParams(kDroneB);
        QVERIFY(ownB.value(kReturnHeight).toDouble() != heightA);
        QVERIFY(linkTo(store, kDroneB));
        for (ParamPage *p : pages)
            QTRY_COMPARE_WITH_TIMEOUT(differing(*p, ownB), QStringList(), kWaitMs);

        // A change on B reaches B only and is built from B's value: B's level 2 action is kept.
        const int level1B = BatterySettingsPage::actionOf(ownB.value(kActions).toDouble(), 1) == 1 ? 2 : 1;
        battery->setAction(1, level1B);
        QTRY_COMPARE_WITH_TIMEOUT(battery->action(1), level1B, kWaitMs);
        const int expectedB = int(BatterySettingsPage::withAction(ownB.value(kActions).toDouble(), 1, level1B));
        QCOMPARE(simParams(kDroneB).value(kActions).toInt(), expectedB);
        QCOMPARE(simParams(kDroneA).value(kActions).toInt(), setA.value(kActions).toInt());
        QCOMPARE(simParams(kDroneA).value(kReturnHeight).toDouble(), heightA);
    }
};

QTEST_MAIN(TestSetupTwoDrones)
#include "tst_setup_two_drones.moc"
