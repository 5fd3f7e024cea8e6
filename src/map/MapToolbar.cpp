/*
 * Carries out the toolbar's buttons on a map held through a QPointer, so each action first checks
 * that the map still exists, and reports what it cannot do through the toast signal.
 */
#include "map/MapToolbar.h"

#include "map/MapView.h"

#include <cmath>

namespace pelmora {

MapToolbar::MapToolbar(QObject *parent) : QObject(parent) {}

void MapToolbar::setMap(MapView *map)
{
    if (m_map == map)
        return;
    m_map = map;
    emit mapChanged();
}

void MapToolbar::zoomIn()
{
    if (m_map)
        m_map->zoomIn();
}

void MapToolbar::zoomOut()
{
    if (m_map)
        m_map->zoomOut();
}

void MapToolbar::toggleNorth()
{
    if (!m_map)
        return;
    ViewTarget target;
    if (m_map->bearing() != 0) {
        // At bearing 90 the first call stores 90 and turns to 0, and the next turns back to 90. A
        // call during the turn stores the bearing reached so far.
        m_rememberedBearing = m_map->bearing();
        target.bearing = 0;
    } else {
        target.bearing = m_rememberedBearing;
    }
    m_map->animateTo(target, kTurnMs);
}

void MapToolbar::locate(bool connected, double lng, double lat)
{
    if (!m_map)
        return;
    if (!connected) {
        emit toast(QStringLiteral("warning"), QStringLiteral("无人机未连接"));
        return;
    }
    // Exactly 0 counts as unknown, like NaN, in either number.
    const auto known = [](double v) { return std::isfinite(v) && v != 0; };
    if (!known(lng) || !known(lat)) {
        emit toast(QStringLiteral("error"), QStringLiteral("未发现无人机位置"));
        return;
    }
    m_map->setCenter({lng, lat});
}

void MapToolbar::follow()
{
    if (m_map)
        emit toast(QStringLiteral("info"), QStringLiteral("暂不支持"));
}

} // namespace pelmora
