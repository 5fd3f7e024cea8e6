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
// flat image aligned to the tile grid, with the ground drawing (lines, areas) over them; frames
// only transform that image (rotation, tilt). The image is kept up to date cell by cell: when
// the view moves, the cells still in view are kept and only the cells that entered it are
// composed; a tile that arrives or leaves memory recomposes its cells. A frame composes at most
// a budget of cells (nearest the view's centre first) and shows the rest as they were, or,
// after a change of zoom, as the previous image scaled, until the following frames catch up.
// A tile not loaded yet shows the part of its nearest loaded parent; above a layer's last zoom
// its tiles are magnified.
class TileMosaic {
public:
    // Cells composed by one incremental frame.
    static constexpr int kCellsPerFrame = 2;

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
    // whenever a source's tiles change, groundRevision whenever the ground drawing changes (the
    // ground is then drawn again at once). budget: the most cells composed now; -1 composes all.
    void draw(QPainter &painter, const MapCamera &camera, const QList<TileSource *> &sources, quint64 tileRevision,
              quint64 groundRevision, const GroundPainter &ground, int budget = -1);
    // Cells are still waiting to be composed: more frames are needed.
    bool isComposing() const { return m_waiting > 0; }

private:
    struct Cell {
        QList<int> levels; // per source: the zoom of the tile drawn, -1 none
        bool tiles = true;  // the tiles must be composed
        bool ground = true; // the ground drawing must be redone
    };
    void relayout(const Coverage &coverage, double widthScale);
    QImage view(int store, QSize size);
    QList<int> levelsFor(QPoint cell, const QList<TileSource *> &sources) const;
    void composeTiles(int index, const QList<TileSource *> &sources);
    void composeCells(const QList<int> &cells, const QList<TileSource *> &sources, const GroundPainter &ground);
    void drawGround(QPainter &painter, const QRegion &area, const GroundPainter &ground) const;
    QList<int> byDistance(const MapCamera &camera) const;
    QRect cellRect(int index) const;
    void countWaiting();

    Coverage m_coverage;
    quint64 m_tileRevision = ~quint64(0);
    quint64 m_groundRevision = ~quint64(0);
    double m_widthScale = 1; // of the ground drawing
    QList<Cell> m_cells;     // row by row over the coverage
    int m_waiting = 0;
    // Two pixel stores reused from layout to layout (fresh memory costs more than composing);
    // the images are views of the coverage's size on them, rows m_store's width apart.
    QImage m_store[2];
    int m_imageStore = 0;
    QImage m_tiles;
    QImage m_image; // tiles and ground drawing
};

} // namespace pelmora
