#pragma once

#include <QList>
#include <QRectF>
#include <QtGlobal>

#include "geo/LngLat.h"

namespace pelmora::geo {

// The Web Mercator pyramid of 256-pixel tiles. "World pixels" at a (possibly fractional) zoom z
// run from 0 to 256 * 2^z on both axes, x east, y south, origin at the north-west corner.
inline constexpr int kTileSize = 256;
inline constexpr int kMaxTileZoom = 22;

struct TileId {
    int x = 0;
    int y = 0;
    int z = 0;
    friend constexpr bool operator==(const TileId &, const TileId &) = default;
    // A unique number for hashing and caching (x and y fit in 24 bits up to zoom 22).
    quint64 key() const { return (quint64(z) << 48) | (quint64(x) << 24) | quint64(y); }
    TileId parent() const { return {x >> 1, y >> 1, z - 1}; }
};

double worldSize(double zoom);
Vec2 lngLatToWorld(LngLat p, double zoom);
LngLat worldToLngLat(Vec2 px, double zoom);
// A position that can be drawn: finite, longitude within +-180, latitude within +-90.
bool isDrawable(LngLat p);
// Ground metres per world pixel at a latitude and zoom.
double metresPerPixel(double lat, double zoom);
// Tiles of zoom z that cover a rectangle of world pixels at zoom z, clipped to the pyramid.
QList<TileId> tilesCovering(const QRectF &worldRect, int z);

} // namespace pelmora::geo
