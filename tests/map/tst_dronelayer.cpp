// The drone layer, its feed and the map toolbar.

#include "map/DroneFeed.h"
#include "map/DroneLayer.h"
#include "map/MapMarker.h"
#include "map/MapToolbar.h"
#include "map/MapWindow.h"
#include "map/VectorLayer.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using testsupport::MapWindow;

namespace {
// Tests that need no other place put the drone here, so its marker is drawn in the middle of the
// window, where contrast samples.
const geo::LngLat kCentre = MapView::kInitialCenter;

// How far a square of the window around the map's centre is from the same square without the drone.
double contrast(const QImage &shot, const QImage &empty)
{
    // Adds up the red, green and blue differences over 41 by 41 pixels. The sum is 0 when the
    // marker leaves no trace in that square, and grows with how strongly it is drawn.
    double sum = 0;
    const QPoint c(shot.width() / 2, shot.height() / 2);
    for (int y = c.y() - 20; y <= c.y() + 20; ++y)
        for (int x = c.x() - 20; x <= c.x() + 20; ++x) {
            const QColor a = shot.pixelColor(x, y), b = empty.pixelColor(x, y);
            sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    return sum;
}

// Clockwise angle of the drone's nose from the top of the screen.
double noseOnScreen(const MapMarker &drone)
{
    // Rotation runs the other way round, hence the minus sign. fmod keeps the sign of its
    // argument, so 720 is added first to stay positive: rotation -90 gives 810 and then 90,
    // rotation 45 gives 675 and then 315.
    return std::fmod(-drone.rotation() + 720, 360);
}
} // namespace

// Qt Test runs the slots as separate tests, once for each row where a slot of the same name ending
// in _data supplies rows. The class holds no state, so each test builds its own objects and can
// run alone or in any order.
class TstDroneLayer : public QObject {
    Q_OBJECT
private slots:
    void waitsForTheMap()
    {
        // The layer is initialised against an empty registry, before any map exists, to show that
        // the order of creation does not matter.
        NamedObjectRegistry registry;
        DroneLayer drone;
        drone.setRegistry(&registry);
        drone.init();
        drone.update(kCentre.lng, kCentre.lat, 10); // ignored: no map yet
        drone.setHome(kCentre.lng, kCentre.lat);
        QVERIFY(!drone.isReady());
        ManualClock clock;
        QNetworkAccessManager network;
        MapServices services(clock, network, {}, {});
        MapView map;
        map.setServices(&services);
        map.setSize(QSizeF(200, 200));
        map.setRegistry(&registry);
        map.loadTiles(); // published: no tiles to wait for
        // No second init is needed: the layer notices the map when it appears in the registry.
        QVERIFY(drone.isReady());
        VectorLayer *layer = map.findLayer(QStringLiteral("realtimeDroneLayer"));
        QVERIFY(layer);
        QCOMPARE(layer->order(), 10);
        // The position and home given before the map came are not replayed, so both markers exist
        // but stay hidden. With a feed attached the outcome differs, as followsTheFeed shows.
        QVERIFY(!drone.home()->isVisible());
        QVERIFY(!drone.drone()->isVisible());
        QCOMPARE(layer->geometry(QStringLiteral("home")), drone.home());
        QCOMPARE(layer->geometry(QStringLiteral("realtimeDrone")), drone.drone());
        // A second layer object finds the layer and adds nothing.
        DroneLayer again;
        again.setRegistry(&registry);
        again.init();
        // Still just the home and drone markers: the second object takes over the existing ones
        // instead of adding its own pair.
        QCOMPARE(layer->geometries().size(), 2);
        QCOMPARE(again.drone(), drone.drone());
    }

    void noseKeepsTheDronesHeading_data()
    {
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("yaw");
        QTest::addColumn<double>("nose");
        QTest::newRow("north up, heading east") << 0.0 << 90.0 << 90.0;
        QTest::newRow("bearing 30, yaw 90") << 30.0 << 90.0 << 60.0;
        // The nose is yaw minus bearing, brought into 0 to 360: -90 - (-45) = -45, which becomes
        // 315.
        QTest::newRow("bearing -45, yaw -90") << -45.0 << -90.0 << 315.0;
    }
    void noseKeepsTheDronesHeading()
    {
        QFETCH(double, bearing);
        QFETCH(double, yaw);
        MapWindow w;
        DroneLayer drone;
        drone.setRegistry(&w.registry);
        drone.init();
        // The map is turned before the drone has a position, so update itself must take the
        // current bearing into account. The drag test covers the other order.
        w.map->setBearing(bearing);
        drone.update(kCentre.lng, kCentre.lat, yaw);
        QVERIFY(drone.drone()->isVisible());
        QCOMPARE(drone.drone()->position(), kCentre);
        QTEST(noseOnScreen(*drone.drone()), "nose");
    }

    void turningTheMapByDragTurnsTheMarker()
    {
        MapWindow w;
        DroneLayer drone;
        drone.setRegistry(&w.registry);
        drone.init();
        drone.update(kCentre.lng, kCentre.lat, 90);
        // The press lands in the middle of the 400 by 300 window, and the drag then goes 100
        // pixels to the right.
        QTest::mousePress(&w.window, Qt::RightButton, {}, {200, 150});
        QTest::mouseMove(&w.window, {240, 150});
        QTest::mouseMove(&w.window, {300, 150});
        QTest::mouseRelease(&w.window, Qt::RightButton, {}, {300, 150});
        const double bearing = w.map->bearing();
        // Without this check a drag that turned nothing would go unnoticed, since the comparison
        // below would then be 90 against 90.
        QVERIFY(bearing != 0);
        // The heading on the screen is the yaw measured from the compass direction at the top.
        QCOMPARE(noseOnScreen(*drone.drone()), std::fmod(90 - bearing + 720, 360));
    }

    void linkLossHidesTheDroneAndKeepsHome()
    {
        MapWindow w;
        DroneLayer drone;
        drone.setRegistry(&w.registry);
        drone.init();
        drone.update(kCentre.lng, kCentre.lat, 0);
        // Home lies a little east of the drone, so the position check below cannot pass by picking
        // up the drone's own position.
        drone.setHome(kCentre.lng + 0.0005, kCentre.lat);
        drone.hide();
        QVERIFY(!drone.drone()->isVisible());
        QVERIFY(drone.home()->isVisible());
        QCOMPARE(drone.home()->position(), geo::LngLat({kCentre.lng + 0.0005, kCentre.lat}));
    }

    // A home or a fix without a position shows nothing at 0,0 and keeps the last position.
    void missingPositionsMoveNothing()
    {
        MapWindow w;
        DroneLayer drone;
        drone.setRegistry(&w.registry);
        drone.init();
        drone.setHome(qQNaN(), qQNaN());
        // The marker counts as visible because a home was set, but it has no anchor and so no
        // place on the map.
        QVERIFY(drone.home()->isVisible());
        QVERIFY(!drone.home()->anchor().has_value());
        drone.update(kCentre.lng, kCentre.lat, 0);
        // The second fix is rejected and the marker must not move from the first one.
        drone.update(qQNaN(), qQNaN(), qQNaN());
        QCOMPARE(drone.drone()->position(), kCentre);
    }

    // Each step feeds the drone; the markers follow.
    void followsTheFeed_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("droneShown");
        QTest::addColumn<bool>("homeShown");
        QTest::addColumn<QPointF>("dronePosition");
        QTest::addColumn<double>("nose");
        QTest::addColumn<QPointF>("homePosition");
        // A NaN position marks a row where the marker has no position to compare. The nose is
        // skipped along with the drone's position, so the 0.0 in the first two rows is never
        // checked.
        const QPointF none(qQNaN(), qQNaN());
        const QPointF fix(kCentre.lng, kCentre.lat), moved(kCentre.lng + 0.001, kCentre.lat);
        const QPointF home(kCentre.lng - 0.001, kCentre.lat);
        QTest::newRow("nothing yet") << "" << false << false << none << 0.0 << none;
        QTest::newRow("connected, no fix") << "connect" << false << false << none << 0.0 << none;
        QTest::newRow("a fix") << "connect fix" << true << false << fix << 90.0 << none;
        QTest::newRow("an undrawable fix keeps the last") << "connect fix lost" << true << false << fix << 90.0 << none;
        QTest::newRow("moved and turned") << "connect fix move" << true << false << moved << 180.0 << none;
        QTest::newRow("a home") << "connect fix home" << true << true << fix << 90.0 << home;
        QTest::newRow("link lost") << "connect fix home disconnect" << false << true << fix << 90.0 << home;
        QTest::newRow("back again") << "connect fix home disconnect connect move" << true << true << moved << 180.0
                                    << home;
        // The map is published last, so the layer has to catch up with everything the feed already
        // holds: the fix, the heading and the home.
        QTest::newRow("the map comes after the feed") << "connect fix home map" << true << true << fix << 90.0 << home;
    }
    void followsTheFeed()
    {
        QFETCH(QString, step);
        QFETCH(QPointF, dronePosition);
        QFETCH(QPointF, homePosition);
        // Dropping empty parts turns the empty step text into no steps at all, rather than one
        // step with an empty name.
        const QStringList steps = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool mapLate = steps.contains(QStringLiteral("map"));
        MapWindow w;
        NamedObjectRegistry lateRegistry;
        DroneFeed feed;
        DroneLayer drone;
        // In the late row the layer watches a registry that stays empty until the "map" step puts
        // the window's map into it. In the other rows the map is there from the start.
        drone.setRegistry(mapLate ? &lateRegistry : &w.registry);
        drone.setFeed(&feed);
        drone.init();
        for (const QString &s : steps) {
            if (s == QLatin1String("connect"))
                feed.setConnected(true);
            else if (s == QLatin1String("disconnect"))
                feed.setConnected(false);
            else if (s == QLatin1String("fix"))
                feed.setPosition(kCentre.lng, kCentre.lat, 90);
            else if (s == QLatin1String("lost"))
                feed.setPosition(qQNaN(), qQNaN(), 0);
            else if (s == QLatin1String("move"))
                feed.setPosition(kCentre.lng + 0.001, kCentre.lat, 180);
            else if (s == QLatin1String("home"))
                feed.setHome(kCentre.lng - 0.001, kCentre.lat);
            else if (s == QLatin1String("map"))
                lateRegistry.set(QStringLiteral("map"), w.map);
        }
        QVERIFY(drone.isReady());
        QTEST(drone.drone()->isVisible(), "droneShown");
        QTEST(drone.home()->isVisible(), "homeShown");
        // A marker without an anchor becomes NaN, so it cannot be mistaken for one placed at 0,0.
        const auto at = [](const MapMarker &m) {
            const auto a = m.anchor();
            return a ? QPointF(a->lng, a->lat) : QPointF(qQNaN(), qQNaN());
        };
        if (!qIsNaN(dronePosition.x())) {
            QCOMPARE(at(*drone.drone()), dronePosition);
            QTEST(noseOnScreen(*drone.drone()), "nose");
        }
        if (!qIsNaN(homePosition.x()))
            QCOMPARE(at(*drone.home()), homePosition);
    }

    // While the feed is stale the drone stays at its last position, drawn dimmed, heading kept.
    void staleDroneIsDimmed_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("live") << "fix" << false;
        QTest::newRow("stale") << "fix stale" << true;
        QTest::newRow("telemetry back") << "fix stale live" << false;
        QTest::newRow("stale before the map") << "fix stale map" << true;
    }
    void staleDroneIsDimmed()
    {
        QFETCH(QString, step);
        QFETCH(bool, dimmed);
        const QStringList steps = step.split(QLatin1Char(' '));
        MapWindow w;
        NamedObjectRegistry lateRegistry;
        DroneFeed feed;
        DroneLayer drone;
        // As in followsTheFeed, a "map" step means the layer starts without a map and must pick up
        // the stale state later.
        drone.setRegistry(steps.contains(QStringLiteral("map")) ? &lateRegistry : &w.registry);
        drone.setFeed(&feed);
        drone.init();
        feed.setConnected(true);
        for (const QString &s : steps) {
            if (s == QLatin1String("fix"))
                feed.setPosition(kCentre.lng, kCentre.lat, 90);
            else if (s == QLatin1String("stale") || s == QLatin1String("live"))
                feed.setStale(s == QLatin1String("stale"));
            else if (s == QLatin1String("map"))
                lateRegistry.set(QStringLiteral("map"), w.map);
        }
        QVERIFY(drone.drone()->isVisible());
        QCOMPARE(drone.drone()->position(), kCentre);
        QCOMPARE(noseOnScreen(*drone.drone()), 90.0);
        QCOMPARE(drone.isStale(), dimmed);
        // Three pictures are compared: the marker as the steps left it, the same marker at full
        // strength, and the bare map.
        const QImage shot = w.window.grabWindow();
        // This goes to the layer directly and leaves the feed as it is. Only the dimming changes
        // between the two pictures, so they can be compared.
        drone.setStale(false);
        const QImage live = w.window.grabWindow();
        drone.hide();
        const QImage empty = w.window.grabWindow();
        // Dividing by the full-strength contrast cancels the marker's own colours and leaves its
        // relative strength. A marker blended at 0.35 opacity gives a ratio of about 0.35.
        const double ratio = contrast(shot, empty) / contrast(live, empty);
        // A marker that was not drawn at all would make both contrasts 0 and the ratio
        // meaningless, so the live one must stand out clearly.
        QVERIFY(contrast(live, empty) > 1000);
        // The dimmed range is wide enough for rounding in the blending. A live marker must match
        // exactly, since clearing a stale state it never had changes no pixel.
        if (dimmed)
            QVERIFY2(ratio > 0.2 && ratio < 0.5, qPrintable(QString::number(ratio)));
        else
            QCOMPARE(ratio, 1.0);
    }

    void feedKeepsTheLastDrawablePosition()
    {
        DroneFeed feed;
        QSignalSpy moved(&feed, &DroneFeed::positionChanged);
        QVERIFY(!feed.hasPosition() && qIsNaN(feed.lng()) && qIsNaN(feed.homeLng()) && !feed.isConnected());
        feed.setPosition(118.8, 32.1, 45);
        feed.setPosition(118.8, 32.1, 45); // no change
        feed.setPosition(qQNaN(), 32.1, 50);
        // Latitude 95 lies beyond the pole, so the fix is dropped whole: its yaw of 50 is not
        // taken over either. Of the four calls only the first gives a signal.
        feed.setPosition(118.8, 95, 50);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(feed.lng(), 118.8);
        QCOMPARE(feed.lat(), 32.1);
        QCOMPARE(feed.yaw(), 45.0);
        QSignalSpy home(&feed, &DroneFeed::homeChanged);
        // NaN never equals itself, so a plain comparison would take this for a change. One signal
        // in total shows that only the real home counted.
        feed.setHome(qQNaN(), qQNaN()); // still none
        feed.setHome(118.7, 32.0);
        QCOMPARE(home.size(), 1);
        QSignalSpy stale(&feed, &DroneFeed::staleChanged);
        QVERIFY(!feed.isStale());
        feed.setStale(true);
        // Setting the same state again must stay silent, which leaves one signal for two calls.
        feed.setStale(true);
        QVERIFY(feed.isStale());
        QCOMPARE(stale.size(), 1);
    }

    void bearingResetToggles()
    {
        MapWindow w;
        MapToolbar toolbar;
        toolbar.setMap(w.map);
        w.map->setBearing(35);
        toolbar.toggleNorth();
        // The turn is animated on the manual clock, so time is moved just past its end before the
        // bearing is read. The first toggle remembers 35 and goes to 0, the second returns to 35.
        w.clock.advance(MapToolbar::kTurnMs + 20);
        QCOMPARE(w.map->bearing(), 0.0);
        toolbar.toggleNorth();
        w.clock.advance(MapToolbar::kTurnMs + 20);
        QCOMPARE(w.map->bearing(), 35.0);
        // Before anything was remembered, north-up stays north-up.
        MapToolbar fresh;
        // The remembered bearing belongs to the toolbar, not the map, so a new toolbar starts
        // without the 35 used above.
        fresh.setMap(w.map);
        w.map->setBearing(0);
        fresh.toggleNorth();
        w.clock.advance(MapToolbar::kTurnMs + 20);
        QCOMPARE(w.map->bearing(), 0.0);
    }

    void locate_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("lat");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("not connected") << false << 118.9 << 32.1 << "warning" << "无人机未连接";
        QTest::newRow("no position yet") << true << qQNaN() << qQNaN() << "error" << "未发现无人机位置";
        // A zero in either coordinate is treated as no position, even when the other one is valid.
        QTest::newRow("zero longitude") << true << 0.0 << 32.1 << "error" << "未发现无人机位置";
        QTest::newRow("zero latitude") << true << 118.9 << 0.0 << "error" << "未发现无人机位置";
        // An empty kind means that no toast is expected and that the map moves to the drone.
        QTest::newRow("located") << true << 118.9 << 32.1 << "" << "";
    }
    void locate()
    {
        QFETCH(bool, connected);
        QFETCH(double, lng);
        QFETCH(double, lat);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        MapWindow w;
        MapToolbar toolbar;
        toolbar.setMap(w.map);
        QSignalSpy toasts(&toolbar, &MapToolbar::toast);
        toolbar.locate(connected, lng, lat);
        if (kind.isEmpty()) {
            QVERIFY(toasts.isEmpty());
            // The clock is not advanced here, so the map has to be centred by the time locate
            // returns.
            QCOMPARE(w.map->center(), geo::LngLat({lng, lat}));
        } else {
            QCOMPARE(toasts.size(), 1);
            QCOMPARE(toasts.first().at(0).toString(), kind);
            QCOMPARE(toasts.first().at(1).toString(), text);
            QCOMPARE(w.map->center(), kCentre);
        }
    }

    void zoomAndFollow()
    {
        MapWindow w;
        MapToolbar toolbar;
        QSignalSpy toasts(&toolbar, &MapToolbar::toast);
        toolbar.zoomIn(); // no map yet: nothing
        toolbar.follow();
        QVERIFY(toasts.isEmpty());
        toolbar.setMap(w.map);
        toolbar.zoomIn();
        // Zooming is animated too. One press is worth one whole level, 18 to 19, and zoomOut
        // brings it back.
        w.clock.advance(MapView::kZoomStepMs + 20);
        QCOMPARE(w.map->zoom(), 19.0);
        toolbar.zoomOut();
        w.clock.advance(MapView::kZoomStepMs + 20);
        QCOMPARE(w.map->zoom(), 18.0);
        // The whole view is kept for comparison, because follow may only show its notice and must
        // leave the map as it was.
        const ViewState before = w.map->view();
        toolbar.follow();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(0).toString(), QStringLiteral("info"));
        QCOMPARE(toasts.first().at(1).toString(), QStringLiteral("暂不支持"));
        QCOMPARE(w.map->view(), before);
    }
};

QTEST_MAIN(TstDroneLayer)
#include "tst_dronelayer.moc"
