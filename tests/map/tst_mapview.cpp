// The map view: services, publication, view changes and animation, pointer and touch input,
// layers, geometries, information windows and export.

#include "map/MapCircle.h"
#include "map/MapLine.h"
#include "map/MapMarker.h"
#include "map/MapWindow.h"
#include "map/RouteArt.h"
#include "map/TileSource.h"
#include "map/TileStub.h"
#include "map/VectorLayer.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace pelmora;
using testsupport::MapWindow;

namespace {
// Drives MapView through its public calls, its signals and synthetic mouse and touch events, then
// checks the view, the signals and the painted pixels. Slots that need input or animation build a
// MapWindow, whose map, window and manual clock belong together: nothing animates until the slot
// advances that clock. Other slots use a bare MapView, which without services has no clock, or
// draw a geometry on its own. The tests rely on the MapWindow view being 400 by 300, so kCentre
// lies under pixel (200, 150) until the view changes. The publication test is the one that waits
// on real network events.
const geo::LngLat kCentre = MapView::kInitialCenter;

// Goes through the halfway point so the map sees movement in more than one event: from (200, 150)
// to (260, 150) the first move lands on (230, 150). The release carries the end position again, so
// it adds no movement of its own.
void rightDrag(QQuickWindow &window, QPoint from, QPoint to)
{
    QTest::mousePress(&window, Qt::RightButton, {}, from);
    QTest::mouseMove(&window, (from + to) / 2);
    QTest::mouseMove(&window, to);
    QTest::mouseRelease(&window, Qt::RightButton, {}, to);
}

// The number of move events in a touch drag; the mouse replay in touchGestures uses the same
// number so that both inputs take the same path.
constexpr int kSteps = 4;

// Where finger f is after step of kSteps on its way.
QPoint along(const QList<QPoint> &from, const QList<QPoint> &to, qsizetype f, int step)
{
    // Multiplies before dividing, so the last step gives exactly the end point; steps in between
    // are rounded to whole pixels. From (100, 100) to (50, 100), step 2 is (75, 100).
    return from[f] + (to[f] - from[f]) * step / kSteps;
}

// The point halfway between two fingers, or the finger itself when there is one. The list must not
// be empty, since the sum is divided by its size.
QPointF centreOf(const QList<QPoint> &points)
{
    // Summed in floating point, so that a centre between two pixels keeps its half.
    QPointF sum;
    for (QPoint p : points)
        sum += p;
    return sum / points.size();
}

// Compares longitude and latitude in degrees; 1e-9 degrees is about a tenth of a millimetre on the
// ground, enough for rounding in the projection and far below a pixel.
bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 1e-9 && qAbs(a.y() - b.y()) < 1e-9;
}
} // namespace

// Each slot builds its own map, so the slots can run alone or in another order; the touch device
// is the one thing they share. A slot whose name ends in _data supplies the rows for the slot
// without that ending, which then runs once for each row.
class TstMapView : public QObject {
    Q_OBJECT
    QPointingDevice *m_touchscreen = nullptr;

private slots:
    // Qt Test calls this once before the other slots, so the touch slots find the device already
    // registered.
    void initTestCase() { m_touchscreen = QTest::createTouchDevice(); }

    void initialView()
    {
        MapView map;
        QCOMPARE(map.center(), kCentre);
        QCOMPARE(map.zoom(), 18.0);
        QCOMPARE(map.bearing(), 0.0);
        QVERIFY(map.isRotationEnabled());
    }

    // The map becomes findable as "map" only when its base layer has loaded, so whoever waits on
    // the registry gets a map with something to show.
    void publishedAfterTheBaseLayerLoads()
    {
        // The stub, network, services and registry are declared before the map and therefore
        // outlive it: locals are destroyed in reverse order.
        testsupport::TileStub stub;
        QTemporaryDir cache;
        ManualClock clock;
        QNetworkAccessManager network;
        MapServices services(clock, network, cache.path(), stub.urlTemplate());
        NamedObjectRegistry registry;
        MapView map;
        map.setRegistry(&registry);
        map.setSize(QSizeF(300, 200));
        QSignalSpy loaded(&map, &MapView::baselayerload);
        map.loadTiles(); // no services yet: nothing is fetched and nothing is published
        QVERIFY(map.tileSources().isEmpty());
        QVERIFY(loaded.isEmpty());
        map.setServices(&services);
        map.loadTiles();
        // The replies arrive through the event loop, which has not run since loadTiles, so the map
        // cannot be loaded or published yet.
        QVERIFY(!map.isBaseLayerLoaded());
        QCOMPARE(registry.find(QStringLiteral("map")), nullptr);
        // Runs the event loop until the signal comes, and fails after 5 seconds without it.
        QVERIFY(loaded.wait(5000));
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(registry.find(QStringLiteral("map")), &map);
        QVERIFY(stub.requests() >= 2); // both tile layers
        QVERIFY(!QDir(cache.path()).isEmpty()); // kept in the services' folder
    }

    // The first services stay for the life of the map: a second set is refused with a warning,
    // emits no change and leaves the tile sources on the first address.
    void servicesAreSetOnce()
    {
        ManualClock clock;
        QNetworkAccessManager network;
        MapServices first(clock, network, {}, QStringLiteral("http://first/{s}/"));
        MapServices second(clock, network, {}, QStringLiteral("http://second/{s}/"));
        MapView map;
        QSignalSpy changed(&map, &MapView::servicesChanged);
        map.setServices(&first);
        // Has to come before the call that warns. It also makes the warning compulsory, because Qt
        // Test fails a slot whose expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "the map's services are set once");
        map.setServices(&second);
        QCOMPARE(map.services(), &first);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(map.clock(), &clock);
        // The host is taken from the URL template, so it shows which services the tile source was
        // built from.
        QCOMPARE(map.tileSources().first()->urlFor({1, 2, 3}).host(), QStringLiteral("first"));
    }

    // An animation needs the clock that comes with the services. Without one the target is applied
    // at once, whatever the duration, so callers still end on the view they asked for.
    void withoutServicesViewChangesJump()
    {
        MapView map;
        QCOMPARE(map.clock(), nullptr);
        map.animateTo(ViewTarget{{}, 20.0, 90.0, {}}, 1000);
        QVERIFY(!map.isAnimating());
        QCOMPARE(map.zoom(), 20.0);
        QCOMPARE(map.bearing(), 90.0);
    }

    // The rows pin the allowed ranges: zoom 4 to 22 and pitch 0 to 86 are clamped, while bearing
    // wraps, so 350 becomes 350 - 360 = -10. For NaN the expected values are those of a new map.
    void limits_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("wantZoom");
        QTest::addColumn<double>("wantPitch");
        QTest::addColumn<double>("wantBearing");
        QTest::newRow("inside") << 10.0 << 30.0 << 45.0 << 10.0 << 30.0 << 45.0;
        QTest::newRow("too far out, too steep") << 1.0 << 90.0 << 0.0 << 4.0 << 86.0 << 0.0;
        QTest::newRow("too far in, bearing wraps") << 25.0 << -5.0 << 350.0 << 22.0 << 0.0 << -10.0;
        QTest::newRow("NaN is ignored") << qQNaN() << qQNaN() << qQNaN() << 18.0 << 0.0 << 0.0;
    }
    void limits()
    {
        QFETCH(double, zoom);
        QFETCH(double, pitch);
        QFETCH(double, bearing);
        MapView map;
        // The view takes bearing before pitch, while the table lists pitch before bearing;
        // swapping them here would still compile.
        map.setView({geo::LngLat{qQNaN(), 10}, zoom, bearing, pitch});
        QCOMPARE(map.center(), kCentre); // an undrawable centre is ignored
        QTEST(map.zoom(), "wantZoom");
        QTEST(map.pitch(), "wantPitch");
        QTEST(map.bearing(), "wantBearing");
    }

    // Also covers the map-valued form of animateTo, in which the centre is a point with longitude
    // as x and latitude as y.
    void animateRunsOnTheClock()
    {
        MapWindow w;
        MapView &map = *w.map;
        ManualClock &clock = w.clock;
        QSignalSpy rotated(&map, &MapView::rotate);
        const geo::LngLat target{kCentre.lng + 0.01, kCentre.lat};
        map.animateTo(QVariantMap{{"zoom", 20}, {"pitch", 40}, {"bearing", 90}, {"center", QPointF(target.lng, target.lat)},
                                  {"duration", 1000}});
        // Starting an animation does not move the view; the first change comes with the clock.
        QCOMPARE(map.zoom(), 18.0);
        clock.advance(500);
        // Only the bounds are checked halfway, so the easing curve can change without touching
        // this test.
        QVERIFY(map.zoom() > 18 && map.zoom() < 20);
        QVERIFY(map.bearing() > 0 && map.bearing() < 90);
        QVERIFY(!rotated.isEmpty());
        // 500 + 600 = 1100 ms, past the duration of 1000, so the animation has to be over and rest
        // on its targets.
        clock.advance(600);
        QVERIFY(!map.isAnimating());
        QCOMPARE(map.zoom(), 20.0);
        QCOMPARE(map.pitch(), 40.0);
        QCOMPARE(map.bearing(), 90.0);
        QCOMPARE(map.center(), target);
    }

    // A step is counted from the zoom the map has now, not from the target of a step still under
    // way. Two presses at 19 therefore both aim at 18, and the result is 18 rather than 17.
    void zoomByOneLevel()
    {
        MapWindow w;
        MapView &map = *w.map;
        ManualClock &clock = w.clock;
        map.zoomIn();
        clock.advance(MapView::kZoomStepMs + 20);
        QCOMPARE(map.zoom(), 19.0);
        map.zoomOut();
        map.zoomOut();
        clock.advance(MapView::kZoomStepMs + 20);
        QCOMPARE(map.zoom(), 18.0); // both presses came before the view moved
    }

    void doubleClickReportsAndDoesNotZoom()
    {
        MapWindow w;
        QSignalSpy clicks(w.map, &MapView::dblclick);
        QTest::mouseDClick(&w.window, Qt::LeftButton, {}, QPoint(200, 150));
        // Gives a zoom animation, had the double click started one, time to show in the checks
        // below.
        w.clock.advance(1000);
        QCOMPARE(w.map->zoom(), 18.0);
        QCOMPARE(w.map->center(), kCentre);
        QCOMPARE(clicks.size(), 1);
        // The first argument of the first emission: the clicked place, longitude as x and latitude
        // as y. The tolerance of 1e-5 degrees is about a metre, as the click can only hit a whole
        // pixel.
        const QPointF at = clicks.first().first().toPointF();
        QVERIFY(qAbs(at.x() - kCentre.lng) < 1e-5 && qAbs(at.y() - kCentre.lat) < 1e-5);
    }

    // The same drag is made with rotation off and then on again, so the switch is the only
    // difference between a bearing that stays and one that changes.
    void rightDragRotatesUnlessDisabled()
    {
        MapWindow w;
        QSignalSpy rotated(w.map, &MapView::rotate);
        rightDrag(w.window, {200, 150}, {260, 150});
        QVERIFY(w.map->bearing() != 0);
        QVERIFY(!rotated.isEmpty());
        const double before = w.map->bearing();
        w.map->disableRotate();
        rightDrag(w.window, {200, 150}, {100, 150});
        QCOMPARE(w.map->bearing(), before);
        w.map->enableRotate();
        rightDrag(w.window, {200, 150}, {100, 150});
        QVERIFY(w.map->bearing() != before);
    }

    // At bearing 0 a horizontal drag moves the centre along its parallel, so the latitude has to
    // stay as it was.
    void leftDragPans()
    {
        MapWindow w;
        QTest::mousePress(&w.window, Qt::LeftButton, {}, {200, 150});
        QTest::mouseMove(&w.window, {150, 150});
        QTest::mouseMove(&w.window, {100, 150});
        QTest::mouseRelease(&w.window, Qt::LeftButton, {}, {100, 150});
        QVERIFY(w.map->center().lng > kCentre.lng); // dragged west, the map shows more of the east
        QVERIFY(qAbs(w.map->center().lat - kCentre.lat) < 1e-9);
    }

    // Gestures at pitch 30, centred away from the view centre (200, 150).
    void touchGestures_data()
    {
        QTest::addColumn<QList<QPoint>>("from"); // one or two fingers
        QTest::addColumn<QList<QPoint>>("to");
        QTest::addColumn<bool>("rotationEnabled");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("pitch");
        using Points = QList<QPoint>;
        // A clockwise twist of the 100-pixel span about (150, 100) by atan(3/4), span kept.
        const Points level{{100, 100}, {200, 100}}, twisted{{110, 70}, {190, 130}};
        // About 36.87 degrees. The right finger goes from (50, 0) to (40, 30) relative to the
        // centre, still 50 pixels away, so the twist causes no zoom. A clockwise twist lowers the
        // bearing, hence the minus sign in its row.
        const double twist = qRadiansToDegrees(std::atan2(30.0, 40.0));
        QTest::newRow("one finger pans") << Points{{200, 150}} << Points{{100, 120}} << true << 18.0 << 0.0 << 30.0;
        // The zoom follows the base-2 logarithm of the span: from 100 to 200 pixels is one level
        // in, and the next row's 200 to 100 is one level out.
        QTest::newRow("pinch out") << level << Points{{50, 100}, {250, 100}} << true << 19.0 << 0.0 << 30.0;
        QTest::newRow("pinch in") << Points{{50, 100}, {250, 100}} << level << true << 17.0 << 0.0 << 30.0;
        QTest::newRow("twist") << level << twisted << true << 18.0 << -twist << 30.0;
        QTest::newRow("twist back") << twisted << level << true << 18.0 << twist << 30.0;
        QTest::newRow("twist, rotation off") << level << twisted << false << 18.0 << 0.0 << 30.0;
        // Two fingers moving together tilt by 0.4 degrees a pixel: 40 pixels up gives 30 + 16 =
        // 46, and 40 down gives 14. The row for moving down has rotation off, which must not stop
        // the tilt.
        QTest::newRow("two fingers up") << Points{{150, 200}, {250, 200}} << Points{{150, 160}, {250, 160}} << true
                                        << 18.0 << 0.0 << 46.0;
        QTest::newRow("two fingers down") << Points{{150, 160}, {250, 160}} << Points{{150, 200}, {250, 200}}
                                          << false << 18.0 << 0.0 << 14.0;
        // 280 pixels would add 112 degrees to the 30, so the pitch has to stop at its limit.
        QTest::newRow("up past the limit") << Points{{150, 290}, {250, 290}} << Points{{150, 10}, {250, 10}} << true
                                           << 18.0 << 0.0 << MapView::kMaxPitch;
    }
    void touchGestures()
    {
        QFETCH(QList<QPoint>, from);
        QFETCH(QList<QPoint>, to);
        QFETCH(bool, rotationEnabled);
        QFETCH(double, zoom);
        QFETCH(double, bearing);
        QFETCH(double, pitch);
        MapWindow w;
        w.map->setPitch(30);
        w.map->setRotationEnabled(rotationEnabled);
        // Read after the pitch is set and before the first touch, since the ground under a pixel
        // depends on the whole view.
        const QPointF ground = w.map->coordinateAt(centreOf(from));

        QTest::QTouchEventSequence touch = QTest::touchEvent(&w.window, m_touchscreen);
        // The fingers are collected first and sent with one commit, so they go down in a single
        // touch event; the moves and releases are grouped the same way.
        for (qsizetype f = 0; f < from.size(); ++f)
            touch.press(int(f), from[f]);
        touch.commit();
        for (int step = 1; step <= kSteps; ++step) {
            for (qsizetype f = 0; f < from.size(); ++f)
                touch.move(int(f), along(from, to, f, step));
            touch.commit();
        }
        for (qsizetype f = 0; f < from.size(); ++f)
            touch.release(int(f), to[f]);
        touch.commit();

        QVERIFY2(qAbs(w.map->zoom() - zoom) < 1e-9, qPrintable(QString::number(w.map->zoom())));
        QVERIFY2(qAbs(w.map->bearing() - bearing) < 1e-9, qPrintable(QString::number(w.map->bearing())));
        QVERIFY2(qAbs(w.map->pitch() - pitch) < 1e-9, qPrintable(QString::number(w.map->pitch())));
        // Panning, pinching and twisting leave the pitch at 30 and hold the ground under the
        // fingers. The remaining rows tilt, which turns the view about its own centre instead.
        if (pitch == 30) // the ground under the fingers' centre moved with it
            QVERIFY(near(w.map->coordinateAt(centreOf(to)), ground));
        else // tilting keeps the centre
            QCOMPARE(w.map->center(), kCentre);

        if (from.size() == 1) { // the same way as a mouse drag
            // A second, untouched window replays the same path with the mouse, giving a centre to
            // compare with.
            MapWindow m;
            m.map->setPitch(30);
            QTest::mousePress(&m.window, Qt::LeftButton, {}, from[0]);
            for (int step = 1; step <= kSteps; ++step)
                QTest::mouseMove(&m.window, along(from, to, 0, step));
            QTest::mouseRelease(&m.window, Qt::LeftButton, {}, to[0]);
            // Without this check the comparison below would also pass if neither map had moved.
            QVERIFY(m.map->center() != kCentre);
            QVERIFY(near(QPointF(m.map->center().lng, m.map->center().lat),
                         QPointF(w.map->center().lng, w.map->center().lat)));
        }
    }

    // A tap on a marker clicks it; a second finger turns the touch into a gesture, never a click.
    void tapClicksAndGesturesDoNot()
    {
        MapWindow w;
        // An 18-pixel marker at the view centre, directly under the finger at (200, 150).
        MapMarker *marker = w.map->createLayer(QStringLiteral("l"))->addMarker(QStringLiteral("m"),
                                                                               QPointF(kCentre.lng, kCentre.lat),
                                                                               {{"width", 18}, {"height", 18}});
        QSignalSpy clicked(marker, &Geometry::clicked);
        const ViewState before = w.map->view();
        QTest::QTouchEventSequence touch = QTest::touchEvent(&w.window, m_touchscreen);
        touch.press(0, {200, 150}).commit();
        touch.release(0, {200, 150}).commit();
        QCOMPARE(clicked.size(), 1);
        touch.press(0, {200, 150}).commit();
        // Finger 0 is reported as still down in the event that adds finger 1, so the map sees two
        // fingers at once.
        touch.stationary(0).press(1, {300, 150}).commit();
        touch.release(0, {200, 150}).release(1, {300, 150}).commit();
        QCOMPARE(clicked.size(), 1);
        // Neither finger moved, so the two-finger touch must not have shifted, zoomed or turned
        // the view.
        QCOMPARE(w.map->view(), before);
    }

    // A layer name stands for one layer: creating it again returns the existing one, even with a
    // different second argument, so geometries added earlier are kept.
    void layersByName()
    {
        MapView map;
        VectorLayer *a = map.createLayer(QStringLiteral("fieldLayer"));
        QCOMPARE(map.createLayer(QStringLiteral("fieldLayer"), 3), a);
        QCOMPARE(map.findLayer(QStringLiteral("fieldLayer")), a);
        a->addMarker(QStringLiteral("p"), QPointF(kCentre.lng, kCentre.lat));
        a->addCircle(QStringLiteral("c"), QPointF(kCentre.lng, kCentre.lat), 50);
        QCOMPARE(a->geometries().size(), 2);
        QVERIFY(qobject_cast<MapCircle *>(a->geometry(QStringLiteral("c"))));
        a->removeById(QStringLiteral("p"));
        QCOMPARE(a->geometries().size(), 1);
        map.removeLayer(QStringLiteral("fieldLayer"));
        QCOMPARE(map.findLayer(QStringLiteral("fieldLayer")), nullptr);
    }

    // Positions that are NaN or out of range are ignored, never drawn at 0,0.
    void badCoordinatesAreIgnored()
    {
        // A marker built without a usable position has no anchor at all, instead of a default one.
        MapMarker marker(QStringLiteral("m"), {qQNaN(), 32});
        QVERIFY(!marker.anchor().has_value());
        marker.setPosition({118.8, 32});
        // Latitude 95 is beyond the pole, so the marker stays at its last good position.
        marker.setPosition({118.8, 95});
        QCOMPARE(marker.position(), geo::LngLat({118.8, 32}));
        // The bad point is dropped from the middle and its neighbours are joined: three points in,
        // two kept.
        MapLine line(QStringLiteral("l"), {{118.8, 32}, {qQNaN(), qQNaN()}, {118.9, 32}});
        QCOMPARE(line.path().size(), 2);
        MapCircle circle(QStringLiteral("c"), {118.8, 32}, 10);
        circle.setRadius(qQNaN());
        circle.setRadius(-3);
        QCOMPARE(circle.radius(), 10.0);
        // Nothing undrawable gets onto the picture at 0,0 (the view of 0,0 shows only background).
        MapView map;
        map.setSize(QSizeF(100, 100));
        map.setCenter({0, 0});
        VectorLayer *layer = map.createLayer(QStringLiteral("x"));
        auto *lost = layer->addMarker(QStringLiteral("lost"), QPointF(qQNaN(), qQNaN()), {{"fill", "#ff0000"}});
        // Asks for the marker to be shown, so it is the missing position and not visibility that
        // keeps it off the picture.
        lost->show();
        const QImage picture = map.exportImage();
        // Longitude and latitude 0 fall on pixel (50, 50) of this 100 by 100 view; a red marker
        // there would differ from the corner.
        QCOMPARE(picture.pixelColor(50, 50), picture.pixelColor(5, 5));
    }

    // A press on a draggable marker belongs to the marker: it moves by the drag, reports once at
    // the end and emits no click, and the map underneath stays put.
    void markerClickAndDrag()
    {
        MapWindow w;
        VectorLayer *layer = w.map->createLayer(QStringLiteral("flight-path-layer"));
        MapMarker *marker = layer->addMarker(QStringLiteral("wp"), QPointF(kCentre.lng, kCentre.lat),
                                             {{"width", 18}, {"height", 18}});
        QSignalSpy clicked(marker, &Geometry::clicked);
        QSignalSpy dragged(marker, &Geometry::dragEnded);
        QTest::mouseClick(&w.window, Qt::LeftButton, {}, {200, 150});
        QCOMPARE(clicked.size(), 1);
        marker->setDraggable(true);
        QTest::mousePress(&w.window, Qt::LeftButton, {}, {200, 150});
        QTest::mouseMove(&w.window, {220, 150});
        QTest::mouseMove(&w.window, {240, 150});
        QTest::mouseRelease(&w.window, Qt::LeftButton, {}, {240, 150});
        QCOMPARE(dragged.size(), 1);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(w.map->center(), kCentre); // the map did not pan
        QVERIFY(marker->position().lng > kCentre.lng);
        // The signal carries the position the marker ended at, with longitude as x, so listeners
        // need not ask the marker again.
        QCOMPARE(dragged.first().first().toPointF().x(), marker->position().lng);
    }

    void flashOnTheClock()
    {
        MapWindow w;
        MapMarker *marker = w.map->createLayer(QStringLiteral("l"))->addMarker(QStringLiteral("m"),
                                                                               QPointF(kCentre.lng, kCentre.lat));
        // Two flashes of 100 ms: hidden at once, shown at 100, hidden at 200, shown from 300 on.
        // The samples at 400 and 500 check that it then stays visible.
        marker->flash(2, 100);
        QList<bool> shown{marker->isShown()};
        for (int i = 0; i < 5; ++i) {
            w.clock.advance(100);
            shown << marker->isShown();
        }
        QCOMPARE(shown, QList<bool>({false, true, false, true, true, true}));
    }

    void infoWindowFollowsAndClosesOnClickElsewhere()
    {
        MapWindow w;
        MapMarker *marker = w.map->createLayer(QStringLiteral("l"))->addMarker(QStringLiteral("m"),
                                                                               QPointF(kCentre.lng, kCentre.lat));
        // Declared after the window, so it is destroyed first; that is why it has to be detached
        // from the marker at the end of the slot.
        QQuickItem panel;
        panel.setSize(QSizeF(80, 40));
        marker->setInfoWindow(&panel);
        marker->openInfoWindow();
        QCOMPARE(panel.parentItem(), w.map);
        QVERIFY(panel.isVisible());
        // Centred over the marker with a gap of 12: x is 200 - 40 = 160, and y is 150 - 40 - 12 =
        // 98.
        QCOMPARE(panel.position(), QPointF(200 - 40, 150 - 40 - 12));
        // (20, 20) is away from both the marker and the panel, which covers x 160 to 240 and y 98
        // to 138.
        QTest::mouseClick(&w.window, Qt::LeftButton, {}, {20, 20});
        QVERIFY(!panel.isVisible());
        QCOMPARE(w.map->openedInfoWindow(), nullptr);
        marker->setInfoWindow(nullptr); // the panel goes before the marker
    }

    // Near the map's edges the window is pushed inside (below the bars at the top); a moved
    // waypoint leaves it where it stands, while a moved view takes it along.
    void infoWindowStaysInsideAndInPlace()
    {
        MapWindow w;
        w.map->setInfoWindowTop(50);
        MapMarker *marker = w.map->createLayer(QStringLiteral("l"))->addMarker(QStringLiteral("m"), w.map->coordinateAt({396, 30}));
        QQuickItem panel;
        panel.setSize(QSizeF(80, 40));
        marker->setInfoWindow(&panel);
        marker->openInfoWindow();
        // Centred on x 396 the panel would end at 436, past the width of 400, so it is pushed back
        // to 8 pixels from the edge. Its top would be 30 - 40 - 12 = -22 and is moved down to the
        // 50 set above.
        QCOMPARE(panel.position(), QPointF(400 - 80 - 8, 50));
        marker->setPositionPoint(w.map->coordinateAt({200, 200}));
        QCOMPARE(panel.position(), QPointF(400 - 80 - 8, 50));
        QVERIFY(panel.isVisible());
        w.map->setCenterPoint(w.map->coordinateAt({200, 100})); // the marker now 50 lower
        // The marker was at (200, 200) and the view moved by 50, which puts it at (200, 250). The
        // small tolerance covers the way through coordinates and back.
        QVERIFY((panel.position() - QPointF(200 - 40, 250 - 40 - 12)).manhattanLength() < 0.01);
        marker->setInfoWindow(nullptr);
    }

    void exportKeepsTheSize()
    {
        MapView map;
        map.setSize(QSizeF(640, 480));
        map.setBearing(30);
        map.setPitch(45);
        const QString url = map.exportJpeg();
        QVERIFY(url.startsWith(QLatin1String("data:image/jpeg;base64,")));
        // The data URL's prefix is 23 characters long; the rest is the picture in base64.
        const QImage image = QImage::fromData(QByteArray::fromBase64(url.mid(23).toLatin1()), "JPEG");
        QCOMPARE(image.size(), QSize(640, 480));
    }

    // The take-off point's label sits on a plate of its own, so it reads over the map's own
    // labels and markers: right of the star, before the text, the plate's colour, not the map's.
    void takeOffLabelSitsOnAPlate()
    {
        MapMarker marker(QStringLiteral("t"), MapView::kInitialCenter, routeart::takeOff(false));
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green);
        QPainter painter(&image);
        marker.draw(painter, MapCamera({MapView::kInitialCenter, 18, 0, 0, QSizeF(400, 300)}));
        painter.end();
        // Two pixels before the text begins at x = 238, where only the plate can cover the
        // background.
        const QColor plate = image.pixelColor(200 + 22 + 16 - 2, 150); // star radius 22, gap 16
        // The background has green at 255, so a low green value means something was painted here,
        // and more blue than red fits the plate's colour.
        QVERIFY2(plate.green() < 100 && plate.blue() > plate.red(), qPrintable(plate.name()));
        QCOMPARE(image.pixelColor(399, 150), QColor(Qt::green)); // the plate ends with the text
    }
};

QTEST_MAIN(TstMapView)
#include "tst_mapview.moc"
