#pragma once

// The small world of the route drawing tools' QML tests and scene renderer: a real route editor,
// bus and toasts on a manual clock, the map's services (tiles from tiles, or none), offered to
// QML as the singleton "RouteWorld" of module "RouteTest".

#include "app/ManualClock.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "map/RouteEditor.h"

#include <QNetworkAccessManager>

class RouteWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::NamedObjectRegistry *registry READ registry CONSTANT)
    Q_PROPERTY(pelmora::MapServices *mapServices READ mapServices CONSTANT)
    Q_PROPERTY(pelmora::UiBus *bus READ bus CONSTANT)
    Q_PROPERTY(pelmora::Toasts *toasts READ toasts CONSTANT)
    Q_PROPERTY(pelmora::RouteEditor *editor READ editor CONSTANT)
public:
    explicit RouteWorld(const QString &tiles = {}) : m_services(m_clock, m_network, {}, tiles) {}

    pelmora::NamedObjectRegistry *registry() { return &m_registry; }
    pelmora::MapServices *mapServices() { return &m_services; }
    pelmora::UiBus *bus() { return &m_bus; }
    pelmora::Toasts *toasts() { return &m_toasts; }
    pelmora::RouteEditor *editor() { return &m_editor; }
    // Moves virtual time on.
    Q_INVOKABLE void advance(int ms) { m_clock.advance(ms); }

private:
    pelmora::ManualClock m_clock;
    QNetworkAccessManager m_network;
    pelmora::MapServices m_services; // no disk cache
    pelmora::NamedObjectRegistry m_registry;
    pelmora::UiBus m_bus;
    pelmora::Toasts m_toasts{m_clock};
    pelmora::RouteEditor m_editor{m_clock, &m_bus};
};

