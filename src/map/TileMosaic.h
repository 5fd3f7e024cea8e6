#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include "geo/TileMath.h"

class QPainter;

namespace pelmora {

class MapCamera;
class TileSource;

// Draws the tile layers of a view. The tiles in view are composed, layer over layer, into one
// flat image aligned to the tile grid; frames only transform that image (rotation, tilt), and
// it is composed again only when the tiles in view or their contents change. A tile not loaded
// yet shows the part of its nearest loaded parent; above a layer's last zoom its tiles are
// magnified.
class TileMosaic {
public:
    // The tiles that cover the visible ground of a view, at the zoom the mosaic uses.
    struct Coverage {
        int zoom = 0;
        QRect cells; // tile columns and rows at that zoom
        bool isEmpty() const { return cells.isEmpty(); }
    };
    static Coverage coverage(const MapCamera &camera);
    // The tiles a source must load for a coverage.
    static QList<geo::TileId> tilesFor(const Coverage &coverage, const TileSource &source);

    // Paints the sources in order; generation must change whenever a source's tiles change.
    void draw(QPainter &painter, const MapCamera &camera, const QList<TileSource *> &sources, quint64 generation);

private:
    void compose(const Coverage &coverage, const QList<TileSource *> &sources);

    Coverage m_coverage;
    quint64 m_generation = ~quint64(0);
    QImage m_image;
};

} // namespace pelmora
