#pragma once

#include <QObject>
#include <QPointer>

#include "map/DroneFeed.h"
#include "map/NamedObjectRegistry.h"

namespace pelmora {

class MapMarker;
class MapView;

// The layer "realtimeDroneLayer" (order 10) with the home marker "home" and the drone marker
// "realtimeDrone". The drone's nose keeps the drone's heading on the screen whatever the map's
// bearing: rotation (counter-clockwise) = bearing - yaw. Until the map is there every call is
// ignored. A position that is missing (NaN) never moves a marker, and a marker that never had
// a position is not drawn. Given a feed, the layer follows it: each new position moves the drone,
// a new home moves the home marker, a lost link hides the drone, and while the feed is stale the
// drone is drawn dimmed at its last position.
class DroneLayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::NamedObjectRegistry *registry READ registry WRITE setRegistry NOTIFY registryChanged)
    Q_PROPERTY(pelmora::DroneFeed *feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
public:
    static constexpr int kOrder = 10;
    static constexpr double kStaleOpacity = 0.35;

    explicit DroneLayer(QObject *parent = nullptr);

    NamedObjectRegistry *registry() const { return m_registry; }
    void setRegistry(NamedObjectRegistry *registry);
    DroneFeed *feed() const { return m_feed; }
    void setFeed(DroneFeed *feed);
    bool isReady() const { return m_map != nullptr; }

    // Waits for "map" in the registry, then creates the layer (once).
    Q_INVOKABLE void init();
    // Shows the drone at the position and turns it to the yaw (degrees clockwise from north).
    Q_INVOKABLE void update(double lng, double lat, double yaw);
    // Shows the home marker, moved when the home has a position.
    Q_INVOKABLE void setHome(double lng, double lat);
    // Hides the drone; the home marker stays.
    Q_INVOKABLE void hide();
    // Draws the drone dimmed (its position is no longer live) or fully again.
    Q_INVOKABLE void setStale(bool stale);
    bool isStale() const { return m_stale; }

    MapMarker *home() const { return m_home; }
    MapMarker *drone() const { return m_drone; }

signals:
    void registryChanged();
    void feedChanged();
    void readyChanged();

private:
    void attach(MapView *map);
    void applyHeading();
    void restyleDrone();
    void showFeed();

    QPointer<NamedObjectRegistry> m_registry;
    QPointer<DroneFeed> m_feed;
    QPointer<MapView> m_map;
    QPointer<MapMarker> m_home;
    QPointer<MapMarker> m_drone;
    bool m_waiting = false;
    bool m_stale = false;
    double m_negatedYaw = 0;
    double m_bearing = 0;
};

} // namespace pelmora
