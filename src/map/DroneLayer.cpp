/*
 * Puts a home and a drone marker on the map and moves them from direct calls or from a feed's
 * signals. The map arrives later through the registry: init() asks for it, attach() finds or
 * creates the layer and its markers, and showFeed() then replays what the feed already holds. Map
 * bearing and drone yaw are stored separately, and each change of either recomputes the marker's
 * rotation.
 */
#include "map/DroneLayer.h"

#include "map/DroneArt.h"
#include "map/MapView.h"
#include "map/NamedObjectRegistry.h"
#include "map/VectorLayer.h"

#include <cmath>

namespace pelmora {

namespace {
const QString kLayerName = QStringLiteral("realtimeDroneLayer");
const QString kHomeId = QStringLiteral("home");
const QString kDroneId = QStringLiteral("realtimeDrone");

// The drone drawing under one group opacity.
MarkerStyle dimmed(MarkerStyle style, double opacity)
{
    // The offset just past the root tag's closing bracket, where the group has to open.
    const int body = style.svg.indexOf('>', style.svg.indexOf("<svg")) + 1;
    const int end = style.svg.lastIndexOf("</svg>");
    // The closing tag goes in first: inserting at the front would shift the bytes and make `end`
    // wrong.
    style.svg.insert(end, "</g>");
    style.svg.insert(body, QByteArray("<g opacity=\"") + QByteArray::number(opacity) + "\">");
    return style;
}
} // namespace

DroneLayer::DroneLayer(QObject *parent) : QObject(parent) {}

void DroneLayer::setRegistry(NamedObjectRegistry *registry)
{
    if (m_registry == registry)
        return;
    m_registry = registry;
    emit registryChanged();
}

void DroneLayer::setFeed(DroneFeed *feed)
{
    if (m_feed == feed)
        return;
    // The slots read m_feed, not the sender, so an old feed left connected would trigger updates
    // with the new feed's values.
    if (m_feed)
        disconnect(m_feed, nullptr, this, nullptr);
    m_feed = feed;
    if (feed) {
        connect(feed, &DroneFeed::positionChanged, this, [this] { update(m_feed->lng(), m_feed->lat(), m_feed->yaw()); });
        connect(feed, &DroneFeed::homeChanged, this, [this] { setHome(m_feed->homeLng(), m_feed->homeLat()); });
        connect(feed, &DroneFeed::connectedChanged, this, [this] {
            if (!m_feed->isConnected())
                hide();
        });
        connect(feed, &DroneFeed::staleChanged, this, [this] { setStale(m_feed->isStale()); });
    }
    emit feedChanged();
    showFeed();
}

// What the feed already knows, for a layer that starts after it.
void DroneLayer::showFeed()
{
    if (!m_feed)
        return;
    if (m_feed->isConnected() && m_feed->hasPosition())
        update(m_feed->lng(), m_feed->lat(), m_feed->yaw());
    setStale(m_feed->isStale());
    if (!qIsNaN(m_feed->homeLng()))
        setHome(m_feed->homeLng(), m_feed->homeLat());
}

void DroneLayer::init()
{
    // m_waiting keeps a second call from queuing another request while the first is pending.
    if (m_map || m_waiting || !m_registry)
        return;
    // Set before get(), so that a callback run at once would still have the last word in clearing
    // it.
    m_waiting = true;
    m_registry->get(QStringLiteral("map"), this, [this](QObject *object) {
        m_waiting = false;
        // An object that is no MapView becomes null here; attach() ignores it and init() may be
        // called again.
        attach(qobject_cast<MapView *>(object));
    });
}

void DroneLayer::attach(MapView *map)
{
    if (!map || m_map)
        return;
    // A layer of this name already on the map is used again with its markers, not doubled.
    VectorLayer *layer = map->findLayer(kLayerName);
    if (!layer) {
        layer = map->createLayer(kLayerName, kOrder);
        for (auto [id, style] : {std::pair{kHomeId, homeMarkerStyle()}, std::pair{kDroneId, droneMarkerStyle()}}) {
            auto *marker = new MapMarker(id, {qQNaN(), qQNaN()}, style);
            // Hidden and without a position until update() or setHome() shows it.
            marker->hide();
            layer->add(marker);
        }
    }
    m_home = qobject_cast<MapMarker *>(layer->geometry(kHomeId));
    m_drone = qobject_cast<MapMarker *>(layer->geometry(kDroneId));
    m_map = map;
    // setStale() may have run before the marker existed and only stored the flag. A later call
    // with the same value returns early, so the dimming has to be applied here.
    if (m_stale)
        restyleDrone();
    m_bearing = map->bearing();
    connect(map, &MapView::rotate, this, [this](double bearing) {
        m_bearing = bearing;
        applyHeading();
    });
    applyHeading();
    emit readyChanged();
    // update() and setHome() drop everything that comes before the map is there, so the feed's
    // state is read again now.
    showFeed();
}

void DroneLayer::update(double lng, double lat, double yaw)
{
    if (!m_map || !m_drone)
        return;
    m_drone->show();
    m_drone->setPosition({lng, lat});
    // An unknown yaw leaves the drone pointing the way it last did.
    if (std::isfinite(yaw))
        m_negatedYaw = -yaw;
    applyHeading();
}

void DroneLayer::setHome(double lng, double lat)
{
    if (!m_map || !m_home)
        return;
    m_home->show();
    // Without a known longitude the marker stays where it was.
    if (std::isfinite(lng))
        m_home->setPosition({lng, lat});
}

void DroneLayer::hide()
{
    if (m_drone)
        m_drone->hide();
}

void DroneLayer::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    if (m_drone)
        restyleDrone();
}

void DroneLayer::restyleDrone()
{
    MarkerStyle style = m_stale ? dimmed(droneMarkerStyle(), kStaleOpacity) : droneMarkerStyle();
    style.rotation = m_drone->rotation(); // the style carries the heading
    m_drone->setStyle(style);
}

void DroneLayer::applyHeading()
{
    // Counter-clockwise degrees: with the map's bearing at 30 and a yaw of 90 this gives 30 - 90 =
    // -60, so the nose points 60 degrees clockwise from the top of the screen.
    if (m_drone)
        m_drone->setRotation(m_bearing + m_negatedYaw);
}

} // namespace pelmora
