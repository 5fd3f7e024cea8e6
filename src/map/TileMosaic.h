#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <functional>

#include "geo/TileMath.h"

class QPainter;

namespace pelmora {

class MapCamera;
struct GroundCanvas;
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

    using GroundPainter = std::function<void(QPainter &, const GroundCanvas &)>;
    // Paints the sources in order with the ground drawing over them. tileRevision must change
    // whenever a source's tiles change, groundRevision whenever the ground drawing changes.
    void draw(QPainter &painter, const MapCamera &camera, const QList<TileSource *> &sources, quint64 tileRevision,
              quint64 groundRevision, const GroundPainter &ground);

private:
    void composeTiles(const Coverage &coverage, const QList<TileSource *> &sources);
    void composeGround(const Coverage &coverage, const MapCamera &camera, const GroundPainter &ground);

    Coverage m_coverage;
    quint64 m_tileRevision = ~quint64(0);
    quint64 m_groundRevision = ~quint64(0);
    QImage m_tiles;
    QImage m_image; // tiles and ground drawing
};

} // namespace pelmora
