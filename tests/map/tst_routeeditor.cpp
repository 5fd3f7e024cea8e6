// The route editor: its geometry rules as tables, then the editor on a map in virtual time.

#include "app/UiBus.h"
#include "geo/Sphere.h"
#include "map/MapMarker.h"
#include "map/MapWindow.h"
#include "map/RouteArt.h"
#include "map/RouteEditor.h"
#include "map/VectorLayer.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using testsupport::MapWindow;

namespace {
// Checks the route's calculations as tables first, then a RouteEditor working on a map. Most
// editor slots build a World, which centres the map, starts the editor and adds waypoints, and
// then compare the editor's points, markers, legs and the lines on its layer, which have to agree
// after each edit. Point 0 is the take-off point, so World(n) has n + 1 points and waypoint i is
// at index i. Delays and flashing run on the window's manual clock, and a slot has to advance it
// to see them.
const geo::LngLat kCentre = MapView::kInitialCenter;

// The point a number of metres away, with the bearing in degrees clockwise from north. The
// distance is divided by 1000 because destination works in kilometres, and the result has
// longitude as x and latitude as y, as the editor and the map's signals use it.
QPointF toward(geo::LngLat from, double metres, double bearing)
{
    const geo::LngLat p = geo::destination(from, metres / 1000, bearing);
    return {p.lng, p.lat};
}

// Positions on a line come back through the map's unit coordinates: equal to about 1e-9 degrees.
bool near(const QList<geo::LngLat> &a, const QList<geo::LngLat> &b)
{
    // Checked first, since the loop uses the index of one list in both.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i].lng - b[i].lng) > 1e-9 || std::abs(a[i].lat - b[i].lat) > 1e-9)
            return false;
    return true;
}

// Picks the leg lines out of everything on the layer, skipping markers. Their order is that of the
// layer's geometries, and the tests count on entry i being leg i.
QList<RouteLegLine *> legLines(VectorLayer *layer)
{
    QList<RouteLegLine *> out;
    for (Geometry *g : layer->geometries())
        if (auto *line = qobject_cast<RouteLegLine *>(g))
            out.append(line);
    return out;
}

// An editor on a map with the take-off point at the centre and n waypoints 100 m apart, heading
// north, then east, then south, then west, … (a square walked round).
struct World {
    // The editor uses the window's clock and the bus, so it is declared last: members are built in
    // this order and destroyed in reverse.
    MapWindow window;
    UiBus bus;
    RouteEditor editor{window.clock, &bus};

    explicit World(int waypoints = 0)
    {
        // Has to come before start, which puts the take-off point at the map's centre.
        window.map->setCenter(kCentre);
        editor.init(window.map);
        editor.start();
        geo::LngLat at = kCentre;
        // Each waypoint is measured from the one before, so the fourth ends about where the
        // take-off point is. The last one added is the current waypoint afterwards.
        for (int i = 0; i < waypoints; ++i) {
            const QPointF p = toward(at, 100, (i % 4) * 90.0);
            editor.addWaypoint(p);
            at = {p.x(), p.y()};
        }
    }
    VectorLayer *layer() const { return editor.layer(); }
};
} // namespace

class TstRouteEditor : public QObject {
    Q_OBJECT
private slots:
    // Bearings are shown from 0 up to 359.9 with one decimal. -0.04 rounds to zero and must not
    // appear as 360; -0.06 is 359.94 on the circle and becomes 359.9.
    void legBearing_data()
    {
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("shown");
        QTest::newRow("just below north") << -0.04 << 0.0;
        QTest::newRow("west") << -90.0 << 270.0;
        QTest::newRow("rounds up to 360 - 0.1") << -0.06 << 359.9;
        QTest::newRow("east") << 90.04 << 90.0;
        QTest::newRow("south") << 180.0 << 180.0;
    }
    void legBearing()
    {
        QFETCH(double, bearing);
        QFETCH(double, shown);
        QCOMPARE(route::legBearing(bearing), shown);
        // Negative zero compares equal to zero, so the check above would miss it, yet it would be
        // printed with a minus sign.
        QVERIFY(!std::signbit(route::legBearing(bearing)));
    }

    // The angle lies between the leg that arrives and the leg that leaves. The first leg runs
    // north, so the turn is also the second leg's bearing and the angle is 180 plus the turn: 90
    // gives 270, and -90 gives 90.
    void angleAtPreviousWaypoint_data()
    {
        QTest::addColumn<double>("turn");
        QTest::addColumn<double>("angle");
        QTest::newRow("straight on") << 0.0 << 180.0;
        QTest::newRow("right") << 90.0 << 270.0;
        QTest::newRow("left") << -90.0 << 90.0;
    }
    void angleAtPreviousWaypoint()
    {
        QFETCH(double, turn);
        QFETCH(double, angle);
        World w(1);
        const auto &pts = w.editor.points();
        // Measured from waypoint 1, which lies 100 m north of the take-off point.
        w.editor.addWaypoint(toward(pts[1].position(), 100, turn));
        QCOMPARE(w.editor.currentIndex(), 2);
        QCOMPARE(w.editor.currentState().angle, angle);
        // Setting the angle puts the waypoint back where it was.
        w.editor.updateWaypointByAngle(angle);
        QCOMPARE(w.editor.currentState().angle, angle);
        // Turning the waypoint about its predecessor must not change its distance.
        QCOMPARE(w.editor.currentState().dist, 100.0);
    }

    // 30 degrees, 30 minutes and 36 seconds are 30 + 30/60 + 36/3600 = 30.51; west and south make
    // the value negative.
    void dms_data()
    {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<double>("value");
        QTest::newRow("W") << "W" << -30.51;
        QTest::newRow("E") << "E" << 30.51;
        QTest::newRow("S") << "S" << -30.51;
        QTest::newRow("N") << "N" << 30.51;
    }
    void dms()
    {
        QFETCH(QString, sign);
        QFETCH(double, value);
        QVERIFY(qFuzzyCompare(route::dmsValue(30, 30, 36, sign), value));
    }

    // An empty message means the text is accepted. The limits themselves are allowed, so 60
    // minutes, 180 degrees of longitude and 90 of latitude pass. Blank text and text that is no
    // number give the same message.
    void dmsRules_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("longitude");
        QTest::addColumn<QString>("message");
        QTest::newRow("60 minutes") << "min" << "60" << true << "";
        QTest::newRow("61 minutes") << "min" << "61" << true << "不能大于60分";
        QTest::newRow("61 seconds") << "sec" << "61" << false << "不能大于60秒";
        QTest::newRow("empty") << "deg" << " " << true << "必填";
        QTest::newRow("not a number") << "sec" << "abc" << true << "必填";
        QTest::newRow("negative") << "deg" << "-1" << true << "不能小于0";
        QTest::newRow("180 east") << "deg" << "180" << true << "";
        QTest::newRow("181 east") << "deg" << "181" << true << "不能大于180度";
        QTest::newRow("91 north") << "deg" << "91" << false << "不能大于90度";
        QTest::newRow("90 north") << "deg" << "90" << false << "";
    }
    void dmsRules()
    {
        QFETCH(QString, part);
        QFETCH(QString, text);
        QFETCH(bool, longitude);
        QFETCH(QString, message);
        QCOMPARE(route::dmsError(part, text, longitude), message);
    }

    void startPlacesTheTakeOffPointOnce()
    {
        World w;
        QCOMPARE(w.editor.count(), 1);
        QCOMPARE(w.editor.points()[0].position(), kCentre);
        QVERIFY(w.editor.isStarted());
        // Starting again while started must not add a second take-off point.
        w.editor.start();
        QCOMPARE(w.editor.count(), 1);
        // It flashes in yellow, then turns white.
        MapMarker *star = w.editor.markers()[0];
        QCOMPARE(star->style().textColor, QColor(0xff, 0xd4, 0x00));
        QCOMPARE(star->style().text, QStringLiteral("起飞点（返航点）"));
        // By six flash intervals the flashing is over and the label has its lasting colour.
        w.window.clock.advance(6 * RouteEditor::kFlashMs);
        QCOMPARE(star->style().textColor, QColor(Qt::white));
    }

    void doubleClicksPlaceWaypointsWhileStarted()
    {
        World w;
        QSignalSpy bus(&w.bus, &UiBus::emitted);
        const QPointF north = toward(kCentre, 50, 0);
        // The map's signal is emitted by hand: the editor listens to it, so no pointer input is
        // needed.
        emit w.window.map->dblclick(north);
        QCOMPARE(w.editor.count(), 2);
        QCOMPARE(w.editor.currentIndex(), 1);
        QCOMPARE(bus.size(), 1);
        QCOMPARE(bus[0][0].toString(), QStringLiteral("show-planning-path-config"));
        QCOMPARE(bus[0][1].value<QJSValue>().toBool(), true);
        // Waypoint 1 refers to the take-off point and has no angle.
        QCOMPARE(w.editor.currentState().dist, 50.0);
        QCOMPARE(w.editor.currentState().yaw, 0.0);
        // -1 stands for no angle, as there is no earlier leg to measure from.
        QCOMPARE(w.editor.currentState().angle, -1.0);
        emit w.window.map->dblclick(toward(kCentre, 80, 0));
        QCOMPARE(bus.size(), 1); // only the first waypoint opens the configuration
        w.editor.stop();
        // The editor no longer listens after stop, so the count stays at the take-off point and
        // two waypoints.
        emit w.window.map->dblclick(toward(kCentre, 90, 0));
        QCOMPARE(w.editor.count(), 3);
    }

    void resetEmptiesEverything()
    {
        World w(4);
        w.editor.setClosed(true);
        // Created after closing, so it counts only the change made by reset, which must be
        // reported once.
        QSignalSpy closed(&w.editor, &RouteEditor::isClosedChanged);
        w.editor.reset();
        QCOMPARE(w.editor.count(), 0);
        QVERIFY(!w.editor.isClosed());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(w.editor.currentIndex(), -1);
        QVERIFY(w.editor.currentStateMap().isEmpty());
        QVERIFY(w.editor.waypointGroupList().isEmpty());
        QVERIFY(!w.editor.isStarted());
        QCOMPARE(w.layer()->geometries().size(), 0);
        // Reset also stops the editor: a double click on the emptied route must not begin a new
        // one.
        emit w.window.map->dblclick(toward(kCentre, 50, 0));
        QCOMPARE(w.editor.count(), 0);
    }

    void removalRenumbers()
    {
        World w(4);
        // Kept from before the removal, so that the new legs can be compared with the old
        // neighbours.
        const auto before = w.editor.points();
        w.editor.removeWaypoint(w.editor.markers()[2]);
        QCOMPARE(w.editor.count(), 4);
        QStringList numbers;
        // The take-off point is skipped, since it bears no number; the others have to run from 1
        // without a gap.
        for (MapMarker *m : w.editor.markers().mid(1))
            numbers << m->text();
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));
        // The legs join the new neighbours: 1 → old 3.
        const auto legs = w.editor.legs();
        QCOMPARE(legs.size(), 3);
        QCOMPARE(legs[1].from, before[1]);
        QCOMPARE(legs[1].to, before[3]);
        QCOMPARE(legLines(w.layer()).size(), 3);
        QVERIFY(near(legLines(w.layer())[1]->path(), {before[1].position(), before[3].position()}));
        // Nothing happens without a waypoint.
        w.editor.removeWaypoint(nullptr);
        // Index 0 is the take-off point, which cannot be removed this way.
        w.editor.removeWaypointAt(0);
        QCOMPARE(w.editor.count(), 4);
    }

    // An open route has one leg for each waypoint, the first coming from the take-off point.
    // Closing adds one more, so three waypoints give four legs. Two are too few, and the request
    // to close is refused.
    void closing_data()
    {
        QTest::addColumn<int>("waypoints");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("legs");
        QTest::newRow("two waypoints") << 2 << false << 2;
        QTest::newRow("three waypoints") << 3 << true << 4;
        QTest::newRow("four waypoints") << 4 << true << 5;
    }
    void closing()
    {
        QFETCH(int, waypoints);
        QFETCH(bool, closed);
        QFETCH(int, legs);
        World w(waypoints);
        w.editor.setClosed(true);
        QCOMPARE(w.editor.closeable(), closed);
        QCOMPARE(w.editor.isClosed(), closed);
        QCOMPARE(w.editor.legs().size(), legs);
        QCOMPARE(legLines(w.layer()).size(), legs);
        if (closed) {
            const RouteLeg back = w.editor.legs().last();
            QCOMPARE(back.from, w.editor.points().last());
            // The closing leg returns to waypoint 1, not to the take-off point at index 0.
            QCOMPARE(back.to, w.editor.points()[1]);
            QCOMPARE(back.stay, 0.0);
            // Removing a waypoint drops the closure.
            QSignalSpy spy(&w.editor, &RouteEditor::isClosedChanged);
            w.editor.removeWaypointAt(waypoints);
            // The route opens only when too few waypoints remain: going from four to three it
            // stays closed and emits nothing, from three to two it opens and reports it once.
            QCOMPARE(w.editor.isClosed(), waypoints - 1 >= RouteEditor::kClosingWaypoints);
            QCOMPARE(spy.size(), w.editor.isClosed() ? 0 : 1);
            QCOMPARE(legLines(w.layer()).size(), w.editor.legs().size());
        }
    }

    // The edits go to waypoint 2, the last one added. Yaw and distance are taken from waypoint 1,
    // and changing one keeps the other.
    void panelEditsTheCurrentWaypoint()
    {
        World w(2);
        w.editor.updateWaypointStay(7);
        w.editor.updateWaypointHeight(30);
        QCOMPARE(w.editor.points()[2].stay, 7.0);
        QCOMPARE(w.editor.tempHeight(), 30.0);
        // The leg that arrives at waypoint 2 carries its stay, so the leg has to follow the edit.
        QCOMPARE(w.editor.legs()[1].stay, 7.0);
        w.editor.updateWaypointByYaw(270);
        QCOMPARE(w.editor.currentState().yaw, 270.0);
        QCOMPARE(w.editor.currentState().dist, 100.0);
        // Moving the waypoint must not lose the height set earlier.
        QCOMPARE(w.editor.points()[2].height, 30.0);
        w.editor.updateWaypointByDist(250);
        QCOMPARE(w.editor.currentState().dist, 250.0);
        QCOMPARE(w.editor.currentState().yaw, 270.0);
        w.editor.updateWaypointLng(118.8);
        QCOMPARE(w.editor.points()[2].lng, 118.8);
        // A typed coordinate has to move the marker as well as the stored point.
        QCOMPARE(w.editor.markers()[2]->position().lng, 118.8);
        // Values that are not numbers change nothing.
        const auto before = w.editor.points();
        w.editor.updateWaypointByYaw(qQNaN());
        w.editor.updateWaypointByDist(qQNaN());
        w.editor.updateWaypointLat(qQNaN());
        w.editor.updateWaypointHeight(qQNaN());
        w.editor.updateWaypointStay(qQNaN());
        QCOMPARE(w.editor.points(), before);
        // Waypoint 1 has no angle to set.
        w.editor.showInfoWin(1);
        const RoutePoint first = w.editor.points()[1];
        w.editor.updateWaypointByAngle(90);
        QCOMPARE(w.editor.points()[1], first);
    }

    // Text that is not wholly a number leaves the stay at 0, and so does a field the editor does
    // not know.
    void panelEditsAreDebounced_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stay");
        QTest::newRow("a number") << "stay" << "12.5" << 12.5;
        QTest::newRow("not a number") << "stay" << "12x" << 0.0;
        QTest::newRow("empty") << "stay" << "" << 0.0;
        QTest::newRow("unknown field") << "speed" << "3" << 0.0;
    }
    void panelEditsAreDebounced()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(double, stay);
        World w(1);
        QSignalSpy applied(&w.editor, &RouteEditor::fieldApplied);
        // Replaced before its delay is over, so 99 must never reach the waypoint.
        w.editor.editField(field, QStringLiteral("99"));
        w.window.clock.advance(RouteEditor::kEditDelayMs - 1);
        w.editor.editField(field, text); // the last change counts, 1000 ms after it
        // The first edit's delay has long passed by now, but the second edit is still one
        // millisecond short of its own.
        w.window.clock.advance(RouteEditor::kEditDelayMs - 1);
        QCOMPARE(w.editor.points()[1].stay, 0.0);
        w.window.clock.advance(1);
        QCOMPARE(w.editor.points()[1].stay, stay);
        // The signal comes once for a known field even if its text was no number; an unknown field
        // gives none.
        QCOMPARE(applied.size(), field == QLatin1String("stay") ? 1 : 0);
    }

    // A value typed for waypoint 2 lands on waypoint 2 even when waypoint 3 is clicked within
    // the second; waypoint 3 keeps its own.
    void pendingEditLandsOnItsWaypoint()
    {
        World w(3);
        w.editor.showInfoWin(2);
        w.editor.editField(QStringLiteral("stay"), QStringLiteral("7"));
        w.window.clock.advance(RouteEditor::kEditDelayMs / 2);
        // Changing the current waypoint applies the pending edit first, so the value is in place
        // without waiting for the delay.
        w.editor.showInfoWin(3);
        QCOMPARE(w.editor.points()[2].stay, 7.0);
        // Lets the original delay run out, to show that the edit is not applied a second time, to
        // waypoint 3.
        w.window.clock.advance(RouteEditor::kEditDelayMs);
        QCOMPARE(w.editor.points()[3].stay, 0.0);
        QCOMPARE(w.editor.points()[2].stay, 7.0);
    }

    // Waypoint 3 is current to begin with. The take-off point and an index past the end have no
    // panel, so both leave the current waypoint alone and open nothing.
    void showInfoWinOpensThePanel_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("current");
        QTest::newRow("waypoint 2") << 2 << 2;
        QTest::newRow("take-off point") << 0 << 3;
        QTest::newRow("out of range") << 4 << 3;
    }
    void showInfoWinOpensThePanel()
    {
        QFETCH(int, index);
        QFETCH(int, current);
        World w(3);
        QQuickItem panel(w.window.window.contentItem());
        panel.setSize({100, 50});
        w.editor.regInfoWinEl(&panel);
        w.editor.showInfoWin(index);
        QCOMPARE(w.editor.currentIndex(), current);
        // The remainder turns index 4 into 0, which keeps the marker lookup within the list of
        // four; the two sides agree only if the panel opened exactly for the accepted index.
        QCOMPARE(w.window.map->openedInfoWindow() == w.editor.markers()[index % 4], index == current);
    }

    // Dragging is simulated by emitting the marker's signal with the new place. The editor takes
    // it as the point's position, makes that waypoint current and stamps the change.
    void draggingStampsAndRedraws()
    {
        World w(3);
        const auto linesBefore = legLines(w.layer());
        QCOMPARE(w.editor.changeStamp(), 0);
        w.window.clock.advance(1500);
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
        emit w.editor.markers()[1]->dragEnded(toward(kCentre, 40, 90));
        // The stamp is in milliseconds since the epoch, close to the real time; the wide margin
        // allows for the virtual clock having been moved ahead.
        QVERIFY(qAbs(w.editor.changeStamp() - t0) < 60000);
        QCOMPARE(w.editor.currentIndex(), 1);
        QCOMPARE(w.editor.legs()[0].ts, w.editor.changeStamp());
        QCOMPARE(w.editor.currentState().yaw, 90.0);
        QVERIFY(near(legLines(w.layer())[0]->path(), {w.editor.points()[0].position(), w.editor.points()[1].position()}));
        // Only the legs at the dragged waypoint's ends are drawn anew; the last one is kept.
        QCOMPARE(legLines(w.layer()).size(), 3);
        // Compares pointers: the leg from waypoint 2 to 3 does not touch waypoint 1, so its line
        // object must be the same one as before.
        QCOMPARE(legLines(w.layer())[2], linesBefore[2]);
        QCOMPARE(legLines(w.layer())[2]->labelLines(), linesBefore[2]->labelLines());
        const qint64 first = w.editor.changeStamp();
        w.window.clock.advance(250);
        emit w.editor.markers()[0]->dragEnded(toward(kCentre, 10, 180));
        // The stamps follow the manual clock, so their difference is exactly the 250 ms it was
        // advanced.
        QCOMPARE(w.editor.changeStamp() - first, 250);
        QVERIFY(near(legLines(w.layer())[0]->path(), {w.editor.points()[0].position(), w.editor.points()[1].position()}));
    }

    // The bearing on the label uses the 0 to 360 form, so -90 shows as 270. Only the westward leg
    // has its label turned; due south is still unturned.
    void legLabels_data()
    {
        QTest::addColumn<double>("heading");
        QTest::addColumn<QString>("bearing");
        QTest::addColumn<bool>("turned");
        QTest::newRow("east") << 90.0 << "90°" << false;
        QTest::newRow("south") << 180.0 << "180°" << false;
        QTest::newRow("west") << -90.0 << "270°" << true;
    }
    void legLabels()
    {
        QFETCH(double, heading);
        QFETCH(QString, bearing);
        QFETCH(bool, turned);
        World w;
        w.editor.addWaypoint(toward(kCentre, 120, heading));
        const auto lines = legLines(w.layer());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0]->labelLines(), (QStringList{"120m", bearing}));
        QCOMPARE(lines[0]->isTurned(), turned);
    }

    void worksWithoutAMapUntilInit()
    {
        ManualClock clock;
        // Built with no bus, which the editor has to accept, and declared before the window, so
        // the map is destroyed while the editor still exists.
        RouteEditor editor(clock, nullptr);
        editor.start(); // no map: nothing to place on
        QCOMPARE(editor.count(), 0);
        MapWindow window;
        editor.init(window.map);
        // The earlier start had no effect, so it has to be called again once there is a map.
        editor.start();
        editor.addWaypoint(toward(window.map->center(), 30, 45));
        QCOMPARE(editor.layer()->name(), QStringLiteral("flight-path-layer"));
        QCOMPARE(editor.markers().size(), 2);
        QCOMPARE(editor.waypointList().size(), 2);
        // The waypoints come as one group whose points include the take-off point, hence two.
        QCOMPARE(editor.waypointGroupList()[0].toMap()[QStringLiteral("points")].toList().size(), 2);
    }
};

QTEST_MAIN(TstRouteEditor)

#include "tst_routeeditor.moc"
