#pragma once

#include <QByteArray>
#include <QList>

namespace sim {

enum class TileStyle { Imagery = 6, RoadsAndLabels = 8 };

// A training ground drawn on the imagery: the midpoint of a field's two circle centres, GCJ-02 degrees.
struct TileLandmark {
    double lng = 0;
    double lat = 0;
};

// A synthetic 256 x 256 PNG map tile in the GCJ-02 Web Mercator frame: farmland parcels, villages, a river and
// roads on the imagery; roads and Chinese place names on a transparent overlay. The same tile always looks the
// same, and features continue across tile edges.
QByteArray paintTile(TileStyle style, int x, int y, int z, const QList<TileLandmark> &landmarks = {});

} // namespace sim
