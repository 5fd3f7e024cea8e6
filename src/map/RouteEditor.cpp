/*
 * Keeps a list of route points and derives the rest from it: legs, the state of the current
 * waypoint, markers and leg lines. Point 0 is the take-off point, and markers share the index of
 * their point. A change goes into m_points first, then recompute() rebuilds legs and state and
 * emits signals, then redraw() fits the lines to the new legs; height and stay edits end after
 * recompute(). Values typed in the panel wait per field until a timer fires, the current waypoint
 * changes or applyPendingEdits() is called.
 */
#include "map/RouteEditor.h"

#include "app/UiBus.h"
#include "geo/TileMath.h"
#include "map/MapView.h"
#include "map/RouteArt.h"
#include "map/VectorLayer.h"

#include <QDateTime>
#include <QQuickItem>
#include <cmath>

namespace pelmora {

// The offset is taken once, so change stamps advance with the clock alone. If the epoch time is
// 5000 when the clock reads 200, the offset is 4800 and a drag at clock 700 is stamped 5500.
RouteEditor::RouteEditor(Clock &clock, UiBus *bus, QObject *parent)
    : QObject(parent), m_clock(clock), m_bus(bus),
      m_epochOffset(QDateTime::currentMSecsSinceEpoch() - clock.now())
{
}

RouteEditor::~RouteEditor()
{
    // The layer belongs to the map; take our drawings off it if it outlives us.
    if (m_layer) {
        for (const auto &line : std::as_const(m_lines))
            m_layer->remove(line);
        for (const auto &marker : std::as_const(m_markers))
            m_layer->remove(marker);
    }
}

void RouteEditor::init(MapView *map, const QString &layerName)
{
    if (m_map || !map)
        return;
    m_map = map;
    const QString name = layerName.isEmpty() ? QString::fromLatin1(kLayerName) : layerName;
    m_layer = map->findLayer(name);
    if (!m_layer)
        m_layer = map->createLayer(name, kLayerOrder);
    drawMarkers();
    redraw();
    emit mapChanged();
}

void RouteEditor::start()
{
    if (m_started || !m_map)
        return;
    m_dblclick = connect(m_map, &MapView::dblclick, this, &RouteEditor::addWaypoint);
    // Set before appendPoint(), because makeMarker() gives the star its yellow style only while
    // m_started is true.
    m_started = true;
    // A route that already has its take-off point keeps it.
    if (m_points.isEmpty()) {
        const geo::LngLat c = m_map->center();
        appendPoint({c.lng, c.lat, 0, 0});
        if (MapMarker *star = m_markers.value(0)) {
            star->flash(kFlashTimes, kFlashMs);
            // The star turns white after 2 * 3 * 120 = 720 ms. The callback looks it up again
            // instead of keeping the pointer, since the marker may be gone by then.
            m_whiten = m_clock.after(2 * kFlashTimes * kFlashMs, [this] {
                if (MapMarker *s = m_markers.value(0))
                    s->setStyle(routeart::takeOff(true));
            });
        }
        recompute(true);
    }
    emit startedChanged();
}

void RouteEditor::stop()
{
    disconnect(m_dblclick);
    if (!m_started)
        return;
    m_started = false;
    emit startedChanged();
}

void RouteEditor::reset()
{
    stop();
    // The pending callback finds the star by position, so left running it could reach the star of
    // a new route.
    m_whiten.cancel();
    if (m_map)
        m_map->closeInfoWindow();
    if (m_layer)
        m_layer->clear();
    m_lines.clear();
    m_markers.clear();
    m_points.clear();
    // Remembered so that isClosedChanged goes out only if the route was closed, and after legs and
    // state are rebuilt.
    const bool wasClosed = m_closed;
    m_closed = false;
    setCurrent(-1);
    recompute(true);
    if (wasClosed)
        emit isClosedChanged();
}

void RouteEditor::regInfoWinEl(QQuickItem *panel)
{
    if (panel == m_panel)
        return;
    m_panel = panel;
    if (m_panel)
        m_panel->setVisible(false); // until a waypoint opens it
}

void RouteEditor::showInfoWin(int index)
{
    // Index 0 is refused: the take-off point never becomes current and opens no panel.
    if (index < 1 || index >= m_points.size())
        return;
    redraw();
    setCurrent(index);
    // setCurrent() does not touch m_state, so it is filled for the new waypoint here, before the
    // panel opens. The switch itself changes no point, hence false.
    recompute(false);
    MapMarker *marker = m_markers.value(index);
    if (marker && m_panel) {
        marker->setInfoWindow(m_panel);
        marker->openInfoWindow();
    }
}

void RouteEditor::removeWaypoint(MapMarker *marker)
{
    if (!marker)
        return;
    // Gives 0 for the star and -1 for a marker that is not on the route; both are ignored.
    const int index = int(m_markers.indexOf(marker));
    if (index >= 1)
        removeWaypointAt(index);
}

void RouteEditor::removeWaypointAt(int index)
{
    if (index < 1 || index >= m_points.size())
        return;
    if (MapMarker *marker = m_markers.value(index)) {
        marker->closeInfoWindow();
        if (m_layer)
            m_layer->remove(marker);
    }
    // Without a layer there are no markers, so the list can be shorter than m_points.
    if (index < m_markers.size())
        m_markers.removeAt(index);
    m_points.removeAt(index);
    if (m_current == index)
        setCurrent(-1);
    else if (m_current > index)
        setCurrent(m_current - 1);
    // Before recompute(), so that the legs are not built for a loop that is now too short.
    dropClosureIfNeeded();
    recompute(true);
    redraw();
}

void RouteEditor::updateWaypointByYaw(double yaw)
{
    if (m_current < 1 || !std::isfinite(yaw))
        return;
    // The distance comes from m_state, which recompute() refreshed after the last change, so
    // turning the leg keeps its length.
    replacePoint(m_current, route::byYaw(m_points, m_current, yaw, m_state.dist));
}

void RouteEditor::updateWaypointByDist(double dist)
{
    if (m_current < 1 || !std::isfinite(dist))
        return;
    // The counterpart of the yaw edit: the direction is kept from m_state and the distance is new.
    replacePoint(m_current, route::byDist(m_points, m_current, dist, m_state.yaw));
}

void RouteEditor::updateWaypointByAngle(double angle)
{
    // Waypoint 1 has no previous leg to measure from.
    if (m_current < 2 || !std::isfinite(angle))
        return;
    replacePoint(m_current, route::byAngle(m_points, m_current, angle, m_state.dist));
}

void RouteEditor::updateWaypointLng(double lng)
{
    if (m_current < 1 || !std::isfinite(lng))
        return;
    // Edited as a copy, so a position that replacePoint() refuses leaves the stored point
    // untouched.
    RoutePoint p = m_points[m_current];
    p.lng = lng;
    replacePoint(m_current, p);
}

void RouteEditor::updateWaypointLat(double lat)
{
    if (m_current < 1 || !std::isfinite(lat))
        return;
    RoutePoint p = m_points[m_current];
    p.lat = lat;
    replacePoint(m_current, p);
}

void RouteEditor::updateWaypointHeight(double height)
{
    if (!std::isfinite(height))
        return;
    // Remembered even when no waypoint is current; only a different value is signalled.
    if (m_tempHeight != height) {
        m_tempHeight = height;
        emit tempHeightChanged();
    }
    if (m_current < 1)
        return;
    m_points[m_current].height = height;
    recompute(true);
}

void RouteEditor::updateWaypointStay(double stay)
{
    if (!std::isfinite(stay))
        return;
    if (m_tempStay != stay) {
        m_tempStay = stay;
        emit tempStayChanged();
    }
    if (m_current < 1)
        return;
    m_points[m_current].stay = stay;
    recompute(true);
}

void RouteEditor::editField(const QString &field, const QString &text)
{
    using Op = void (RouteEditor::*)(double);
    // An unknown field name returns below before an entry is made for it in m_edits.
    static const std::map<QString, Op> ops{
        {QStringLiteral("yaw"), &RouteEditor::updateWaypointByYaw},
        {QStringLiteral("angle"), &RouteEditor::updateWaypointByAngle},
        {QStringLiteral("dist"), &RouteEditor::updateWaypointByDist},
        {QStringLiteral("height"), &RouteEditor::updateWaypointHeight},
        {QStringLiteral("stay"), &RouteEditor::updateWaypointStay},
        {QStringLiteral("lng"), &RouteEditor::updateWaypointLng},
        {QStringLiteral("lat"), &RouteEditor::updateWaypointLat},
    };
    const auto op = ops.find(field);
    if (op == ops.end())
        return;
    PendingEdit &edit = m_edits[field];
    // The text is parsed only when the edit runs. "1,5" does not parse and changes nothing, yet
    // fieldApplied() is still emitted; "inf" and "nan" do parse and are stopped by the finite
    // check in the update methods.
    edit.apply = [this, field, text, fn = op->second] {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (ok)
            (this->*fn)(value);
        emit fieldApplied(field);
    };
    edit.timer = m_clock.after(kEditDelayMs, [this, field] { applyEdit(field); });
}

void RouteEditor::applyEdit(const QString &field)
{
    const auto it = m_edits.find(field);
    if (it == m_edits.end())
        return;
    // Moved out and erased before it runs, so a handler of fieldApplied() may call editField()
    // again. field can refer to the key being erased and must not be used after that; the action
    // holds its own copy.
    const std::function<void()> apply = std::move(it->second.apply);
    m_edits.erase(it);
    apply();
}

void RouteEditor::applyPendingEdits()
{
    // Starts from the first entry each time, because applyEdit() erases it. Fields run in key
    // order, so "dist" is applied before "yaw", whichever was typed first.
    while (!m_edits.empty())
        applyEdit(m_edits.begin()->first);
}

void RouteEditor::addWaypoint(QPointF lngLat)
{
    const geo::LngLat at{lngLat.x(), lngLat.y()};
    // A route begins with its take-off point, so a waypoint cannot be the first entry.
    if (m_points.isEmpty() || !geo::isDrawable(at))
        return;
    appendPoint({at.lng, at.lat, 0, 0});
    recompute(true);
    const int index = int(m_points.size()) - 1;
    // Index 1 is the first waypoint after the take-off point. The message goes out again if the
    // route shrinks to the take-off point and grows once more.
    if (index == 1 && m_bus)
        m_bus->publish(QStringLiteral("show-planning-path-config"), QJSValue(true));
    // Also draws the new leg, from the legs that recompute() has just built.
    showInfoWin(index);
}

void RouteEditor::movePoint(int index, QPointF lngLat)
{
    const geo::LngLat at{lngLat.x(), lngLat.y()};
    if (index < 0 || index >= m_points.size() || !geo::isDrawable(at))
        return;
    RoutePoint p = m_points[index];
    p.lng = at.lng;
    p.lat = at.lat;
    m_points[index] = p;
    if (MapMarker *marker = m_markers.value(index))
        marker->setPosition(at);
    // Stamped before recompute(), which passes m_stamp on to the legs and the state.
    m_stamp = stampNow();
    emit changeStampChanged();
    recompute(true);
    if (index >= 1) {
        showInfoWin(index);
    } else {
        // showInfoWin() refuses index 0, so moving the take-off point redraws its legs here.
        redraw();
    }
}

QString RouteEditor::dmsError(const QString &part, const QString &text, bool longitude) const
{
    return route::dmsError(part, text, longitude);
}

double RouteEditor::dmsValue(double degrees, double minutes, double seconds, const QString &sign) const
{
    return route::dmsValue(degrees, minutes, seconds, sign);
}

QVariantList RouteEditor::waypointList() const
{
    QVariantList out;
    out.reserve(m_points.size());
    for (const RoutePoint &p : m_points)
        out.append(QVariantMap{{QStringLiteral("lng"), p.lng},
                               {QStringLiteral("lat"), p.lat},
                               {QStringLiteral("height"), p.height},
                               {QStringLiteral("stay"), p.stay}});
    return out;
}

void RouteEditor::setClosed(bool closed)
{
    // Closing needs more than three points, that is the take-off point and three waypoints. A
    // refused request on an open route ends at the next test without a signal.
    const bool next = closed && closeable();
    if (next == m_closed)
        return;
    m_closed = next;
    recompute(false);
    redraw();
    emit isClosedChanged();
}

MapMarker *RouteEditor::currentWaypoint() const
{
    // Null without a map, even while m_current is a valid index.
    return m_current >= 1 ? m_markers.value(m_current).data() : nullptr;
}

QVariantMap RouteEditor::currentStateMap() const
{
    return m_state.toMap();
}

QVariantList RouteEditor::waypointGroupList() const
{
    QVariantList out;
    out.reserve(m_legs.size());
    for (const RouteLeg &leg : m_legs)
        out.append(leg.toMap());
    return out;
}

MapView *RouteEditor::map() const
{
    return m_map;
}

VectorLayer *RouteEditor::layer() const
{
    return m_layer;
}

QList<MapMarker *> RouteEditor::markers() const
{
    // A destroyed marker stays in the result as null, so positions still match the point indexes.
    QList<MapMarker *> out;
    for (const auto &m : m_markers)
        out.append(m.data());
    return out;
}

void RouteEditor::appendPoint(const RoutePoint &point)
{
    // The point goes in first: makeMarker() reads it from m_points and checks the size.
    m_points.append(point);
    if (m_layer)
        m_markers.append(makeMarker(int(m_points.size()) - 1));
}

MapMarker *RouteEditor::makeMarker(int index)
{
    const RoutePoint &p = m_points[index];
    const MarkerStyle style = index == 0 ? routeart::takeOff(true) : routeart::waypoint(index);
    // The serial is shared with the leg lines and never reset, so an id is not used twice by this
    // editor.
    auto *marker = new MapMarker(QStringLiteral("route-point-%1").arg(++m_serial), p.position(), style);
    if (index == 0 && m_started && m_points.size() == 1)
        marker->setStyle(routeart::takeOff(false)); // yellow until its flashing ends
    marker->setDraggable(true);
    m_layer->add(marker);
    connectMarker(marker);
    return marker;
}

void RouteEditor::drawMarkers()
{
    // Only appends, so m_markers must be empty here for marker and point indexes to match.
    for (int i = 0; i < m_points.size(); ++i)
        m_markers.append(makeMarker(i));
}

void RouteEditor::connectMarker(MapMarker *marker)
{
    // The index is looked up at each click or drag, since removing a waypoint shifts the later
    // ones. A marker no longer in the list gives -1, which both handlers ignore.
    connect(marker, &Geometry::clicked, this, [this, marker] {
        const int index = int(m_markers.indexOf(marker));
        if (index >= 1)
            showInfoWin(index);
    });
    connect(marker, &Geometry::dragEnded, this, [this, marker](QPointF position) {
        movePoint(int(m_markers.indexOf(marker)), position);
    });
}

void RouteEditor::replacePoint(int index, const RoutePoint &point)
{
    // A refused position leaves point, marker and legs as they were. Unlike movePoint(), an
    // accepted one does not change the stamp.
    if (!geo::isDrawable(point.position()))
        return;
    m_points[index] = point;
    if (MapMarker *marker = m_markers.value(index))
        marker->setPosition(point.position());
    recompute(true);
    redraw();
}

void RouteEditor::setCurrent(int index)
{
    // Choosing the same waypoint again leaves its typed values waiting for their timers.
    if (m_current == index)
        return;
    applyPendingEdits(); // to the waypoint they were typed for
    m_current = index;
    emit currentChanged();
}

void RouteEditor::dropClosureIfNeeded()
{
    // A closed route of four points that loses one has three left and is opened.
    if (m_closed && !closeable()) {
        m_closed = false;
        emit isClosedChanged();
    }
}

void RouteEditor::recompute(bool pointsChanged)
{
    // Legs and state are both replaced before the first signal, so a handler never sees one new
    // and the other old.
    m_legs = route::legs(m_points, m_closed, m_stamp);
    m_state = route::state(m_points, m_current, m_stamp);
    if (pointsChanged)
        emit waypointsChanged();
    emit waypointGroupsChanged();
    emit currentStateChanged();
}

// The leg lines are drawn from the legs, one line per leg; waypoints are numbered by their index.
// A line whose leg did not change is kept as it is, so letting go of one dragged waypoint of a long
// route redraws only the legs at its ends.
void RouteEditor::redraw()
{
    if (!m_layer)
        return;
    // Relies on m_legs matching m_points, so recompute() must have run since the last change of a
    // position.
    const qsizetype wanted = m_points.size() > 1 ? m_legs.size() : 0;
    while (m_lines.size() > wanted)
        m_layer->remove(m_lines.takeLast());
    // Starts at 1 because the star carries its own label instead of a number.
    for (int i = 1; i < m_markers.size(); ++i)
        if (m_markers[i])
            m_markers[i]->setText(QString::number(i));
    for (qsizetype i = 0; i < wanted; ++i) {
        const RouteLeg &leg = m_legs[i];
        // A line destroyed elsewhere leaves a null entry; it is replaced in its own slot below,
        // which keeps line i on leg i.
        if (i < m_lines.size() && m_lines[i]) {
            m_lines[i]->setLeg(leg.from.position(), leg.to.position(), leg.dist, leg.bearing);
            continue;
        }
        auto *line = new RouteLegLine(QStringLiteral("route-leg-%1").arg(++m_serial), leg.from.position(),
                                      leg.to.position(), leg.dist, leg.bearing);
        m_layer->add(line);
        if (i < m_lines.size())
            m_lines[i] = line;
        else
            m_lines.append(line);
    }
}

} // namespace pelmora
