/*
 * Converts between positions and world pixels and picks the tiles under a pixel rectangle. Both
 * conversions pass through Mercator metres and scale them linearly to the world size at the zoom.
 * Rectangles for tilesCovering must be in pixels of the same zoom as z.
 */
#include "geo/TileMath.h"

#include "geo/Mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmora::geo {

double worldSize(double zoom)
{
    return kTileSize * std::exp2(zoom);
}

Vec2 lngLatToWorld(LngLat p, double zoom)
{
    const Vec2 m = toMercator(p);
    const double size = worldSize(zoom);
    // Metres grow northwards but pixels southwards, hence the reversed y. At zoom 0 the position
    // (0, 0) lands in the middle, at about (128, 128).
    return {(m.x + kMercatorMax) / (2 * kMercatorMax) * size, (kMercatorMax - m.y) / (2 * kMercatorMax) * size};
}

LngLat worldToLngLat(Vec2 px, double zoom)
{
    const double size = worldSize(zoom);
    return fromMercator({px.x / size * 2 * kMercatorMax - kMercatorMax, kMercatorMax - px.y / size * 2 * kMercatorMax});
}

bool isDrawable(LngLat p)
{
    return std::isfinite(p.lng) && std::isfinite(p.lat) && std::abs(p.lng) <= 180 && std::abs(p.lat) <= 90;
}

double metresPerPixel(double lat, double zoom)
{
    // The length of the equator divided by the world size, shrunk by the cosine of the latitude:
    // at 60 degrees a pixel covers half as much ground.
    return 2 * std::numbers::pi * kMercatorRadius * std::cos(lat * std::numbers::pi / 180) / worldSize(zoom);
}

QList<TileId> tilesCovering(const QRectF &worldRect, int z)
{
    QList<TileId> tiles;
    // A rectangle without width or height is not valid and yields no tiles.
    if (z < 0 || z > kMaxTileZoom || !worldRect.isValid())
        return tiles;
    const int last = (1 << z) - 1;
    // At z = 2 the last index is 3: a rectangle from -100 to 300 gives columns -1 and 1 before the
    // clamp, 0 and 1 after it. A right edge exactly on a tile border, such as 256, takes in the
    // next column.
    const int x0 = std::clamp(int(std::floor(worldRect.left() / kTileSize)), 0, last);
    const int x1 = std::clamp(int(std::floor(worldRect.right() / kTileSize)), 0, last);
    const int y0 = std::clamp(int(std::floor(worldRect.top() / kTileSize)), 0, last);
    const int y1 = std::clamp(int(std::floor(worldRect.bottom() / kTileSize)), 0, last);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            tiles.append({x, y, z});
    return tiles;
}

} // namespace pelmora::geo
