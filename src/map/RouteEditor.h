#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <map>

#include "app/Clock.h"
#include "map/RouteGeometry.h"

class QQuickItem;

namespace pelmora {

class MapMarker;
class RouteLegLine;
class MapView;
class UiBus;
class VectorLayer;

// The one route editor of the process: a take-off point (also the return point) and a numbered
// chain of waypoints with heights and stay times, placed by double clicks on the map, dragged,
// or set exactly through the editing panel. It keeps the legs for the route-planning screens and
// draws everything in its layer ("flight-path-layer"). Positions are GCJ-02.
// The model works without a map (tests, screens); drawings appear once init() gave it one.
class RouteEditor : public QObject {
    Q_OBJECT
    // Every point, take-off first: [{lng, lat, height, stay}, …].
    Q_PROPERTY(QVariantList waypoints READ waypointList NOTIFY waypointsChanged)
    // Number of points, take-off point included.
    Q_PROPERTY(int count READ count NOTIFY waypointsChanged)
    // At least four waypoints after the take-off point: the route may be closed.
    Q_PROPERTY(bool closeable READ closeable NOTIFY waypointsChanged)
    // The route returns from the last waypoint to waypoint 1; dropped when not closeable.
    Q_PROPERTY(bool isClosed READ isClosed WRITE setClosed NOTIFY isClosedChanged)
    // The marker of the waypoint whose panel is (or was last) open; null when none or no map.
    Q_PROPERTY(pelmora::MapMarker *currentWaypoint READ currentWaypoint NOTIFY currentChanged)
    // Its index in waypoints (1…), or -1 when none.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    // {lng, lat, height, dist, yaw, angle, stay, ts} of the current waypoint; empty when none.
    Q_PROPERTY(QVariantMap currentState READ currentStateMap NOTIFY currentStateChanged)
    // The legs: [{points: [[lng, lat, h], [lng, lat, h]], dist, bearing, stay, ts}, …]; with a
    // closed route the last one runs from the last waypoint back to waypoint 1.
    Q_PROPERTY(QVariantList waypointGroups READ waypointGroupList NOTIFY waypointGroupsChanged)
    // The last height / stay typed into the panel.
    Q_PROPERTY(double tempHeight READ tempHeight NOTIFY tempHeightChanged)
    Q_PROPERTY(double tempStay READ tempStay NOTIFY tempStayChanged)
    // Double clicks on the map place waypoints.
    Q_PROPERTY(bool started READ isStarted NOTIFY startedChanged)
    // Milliseconds since the epoch of the last drag of any point; 0 at first.
    Q_PROPERTY(qint64 changeStamp READ changeStamp NOTIFY changeStampChanged)
    Q_PROPERTY(pelmora::MapView *map READ map NOTIFY mapChanged)
public:
    static constexpr const char *kLayerName = "flight-path-layer";
    static constexpr int kLayerOrder = 5;
    static constexpr int kFlashTimes = 3;
    static constexpr int kFlashMs = 120;
    // Fewest waypoints (take-off point not counted) of a route that may be closed: a loop needs a
    // triangle, hence "航点数必须在2个以上".
    static constexpr int kClosingWaypoints = 3;
    static constexpr int kEditDelayMs = 1000;

    // The clock gives the change stamp (and times the take-off point's flashing); the bus carries
    // "show-planning-path-config" when the first waypoint is placed.
    RouteEditor(Clock &clock, UiBus *bus, QObject *parent = nullptr);
    ~RouteEditor() override;

    // First call only: keeps the map and draws in the named layer, or in "flight-path-layer".
    Q_INVOKABLE void init(pelmora::MapView *map, const QString &layerName = {});
    // If not started: listens to double clicks, places the take-off point at the map's centre.
    Q_INVOKABLE void start();
    // Stops listening to double clicks.
    Q_INVOKABLE void stop();
    // Stops, opens the route, drops every point and drawing, clears the current waypoint.
    Q_INVOKABLE void reset();
    // The editing panel used as every waypoint's information window.
    Q_INVOKABLE void regInfoWinEl(QQuickItem *panel);
    // 1 <= index < count: redraws, opens that waypoint's panel and makes it current.
    Q_INVOKABLE void showInfoWin(int index);
    // Removes a waypoint (not the take-off point), closes its panel, renumbers and redraws.
    Q_INVOKABLE void removeWaypoint(pelmora::MapMarker *marker);
    Q_INVOKABLE void removeWaypointAt(int index);
    // Edits of the current waypoint; distances in metres, angles in degrees. A value that is not
    // a finite number is ignored.
    Q_INVOKABLE void updateWaypointByYaw(double yaw);
    Q_INVOKABLE void updateWaypointByDist(double dist);
    Q_INVOKABLE void updateWaypointByAngle(double angle);
    Q_INVOKABLE void updateWaypointLng(double lng);
    Q_INVOKABLE void updateWaypointLat(double lat);
    Q_INVOKABLE void updateWaypointHeight(double height);
    Q_INVOKABLE void updateWaypointStay(double stay);

    // The panel's debounced edits: the field's operation runs kEditDelayMs after the field's last
    // change, with the number in text; text that is not a number is dropped. field is one of
    // "yaw", "angle", "dist", "height", "stay", "lng", "lat". fieldApplied(field) follows.
    Q_INVOKABLE void editField(const QString &field, const QString &text);
    // Applies every typed value now, without waiting for its quiet second (Enter, or leaving a field).
    Q_INVOKABLE void applyPendingEdits();

    // What a double click does while started: appends a waypoint (height 0, stay 0), opens it.
    Q_INVOKABLE void addWaypoint(QPointF lngLat);
    // What the end of a drag does: moves point index (0 = take-off), stamps and redraws; a
    // waypoint's panel opens.
    Q_INVOKABLE void movePoint(int index, QPointF lngLat);

    // Degree-minute-second input: the message of a rule a field breaks, or "" when it passes.
    // part is "deg", "min" or "sec"; text is what was typed.
    Q_INVOKABLE QString dmsError(const QString &part, const QString &text, bool longitude) const;
    // degrees + minutes / 60 + seconds / 3600, negated for "W" or "S".
    Q_INVOKABLE double dmsValue(double degrees, double minutes, double seconds, const QString &sign) const;

    const QList<RoutePoint> &points() const { return m_points; }
    QVariantList waypointList() const;
    int count() const { return int(m_points.size()); }
    bool closeable() const { return m_points.size() > kClosingWaypoints; }
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed);
    MapMarker *currentWaypoint() const;
    int currentIndex() const { return m_current; }
    const RouteState &currentState() const { return m_state; }
    QVariantMap currentStateMap() const;
    const QList<RouteLeg> &legs() const { return m_legs; }
    QVariantList waypointGroupList() const;
    double tempHeight() const { return m_tempHeight; }
    double tempStay() const { return m_tempStay; }
    bool isStarted() const { return m_started; }
    qint64 changeStamp() const { return m_stamp; }
    MapView *map() const;
    VectorLayer *layer() const;
    QList<MapMarker *> markers() const;

signals:
    void waypointsChanged();
    void isClosedChanged();
    void currentChanged();
    void currentStateChanged();
    void waypointGroupsChanged();
    void tempHeightChanged();
    void tempStayChanged();
    void startedChanged();
    void changeStampChanged();
    void mapChanged();
    // A debounced edit of the panel ran (or was dropped): the field gives up the focus.
    void fieldApplied(const QString &field);

private:
    qint64 stampNow() const { return m_epochOffset + m_clock.now(); }
    void appendPoint(const RoutePoint &point);
    MapMarker *makeMarker(int index);
    void drawMarkers();
    void connectMarker(MapMarker *marker);
    // Moves the current waypoint (or point index) and keeps its marker in step.
    void replacePoint(int index, const RoutePoint &point);
    void setCurrent(int index);
    void dropClosureIfNeeded();
    // Legs and current state from the points; signals what changed.
    void recompute(bool pointsChanged);
    void redraw();

    Clock &m_clock;
    QPointer<UiBus> m_bus;
    QPointer<MapView> m_map;
    QPointer<VectorLayer> m_layer;
    QPointer<QQuickItem> m_panel;
    QList<RoutePoint> m_points;
    QList<QPointer<MapMarker>> m_markers;
    QList<QPointer<RouteLegLine>> m_lines; // one per leg, in order
    QList<RouteLeg> m_legs;
    RouteState m_state;
    int m_current = -1;
    bool m_closed = false;
    bool m_started = false;
    double m_tempHeight = 0;
    double m_tempStay = 0;
    qint64 m_stamp = 0;
    qint64 m_epochOffset = 0;
    quint64 m_serial = 0;
    QMetaObject::Connection m_dblclick;
    TimerHandle m_whiten;
    // Typed values waiting for their field's quiet second, each bound to the waypoint current
    // when it was typed: a waypoint that stops being current takes its pending values at once.
    struct PendingEdit {
        TimerHandle timer;
        std::function<void()> apply;
    };
    std::map<QString, PendingEdit> m_edits;
    void applyEdit(const QString &field);
};

} // namespace pelmora
