#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <functional>

#include "geo/TileMath.h"
#include "map/GroundCanvas.h"

class QPainter;

namespace pelmora {

class MapCamera;
class TileSource;

// Draws the tile layers of a view. The tiles in view are composed, layer over layer, into one
// flat image aligned to the tile grid, with the ground drawing (lines, areas) over them; frames
// only transform that image (rotation, tilt). The image is kept up to date cell by cell: when
// the view moves, the cells still in view are kept and only the cells that entered it are
// composed; a tile that arrives or leaves memory recomposes its cells. A frame composes for as
// long as its time budget allows (cells nearest the view's centre first) and shows the rest as
// they were, or, after a change of zoom, as the previous image scaled, until the following
// frames catch up. A group of cells whose ground drawing takes longer is drawn in pieces over
// several frames and shown once finished.
// A tile not loaded yet shows the part of its nearest loaded parent; above a layer's last zoom
// its tiles are magnified.
class TileMosaic {
public:
    // Milliseconds an incremental frame aims at: composing takes what drawing the picture (as
    // long as last time) leaves of it, and at least kMinComposeMs.
    static constexpr int kFrameMs = 22;
    static constexpr int kMinComposeMs = 4;
    // Cells composed together (their ground drawn in one pass).
    static constexpr int kCellsPerGroup = 2;
    // Rows of a new picture scaled from the previous one at a time.
    static constexpr int kScaleRows = 256;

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
    // ground is then drawn again at once). budgetMs: the time the frame aims at; -1 composes all.
    void draw(QPainter &painter, const MapCamera &camera, const QList<TileSource *> &sources, quint64 tileRevision,
              quint64 groundRevision, const GroundPainter &ground, int budgetMs = -1);
    // What frames measure their work with, in milliseconds (tests set their own).
    using WorkClock = std::function<double()>;
    static double processMs();
    void setWorkClock(WorkClock clock) { m_workClock = std::move(clock); }
    // Cells are still waiting to be composed: more frames are needed.
    bool isComposing() const { return m_waiting > 0 || !m_next.isEmpty(); }

private:
    struct Cell {
        QList<int> levels; // per source: the zoom of the tile drawn, -1 none
        bool tiles = true;  // the tiles must be composed
        bool ground = true; // the ground drawing must be redone
    };
    // The cells being composed in pieces: their tiles with the ground drawn so far stand in the
    // tiles' image (whose own pixels for them are kept aside) until the drawing is finished.
    struct Group {
        QList<int> cells;
        QList<QImage> tiles; // per cell, its tiles' pixels
        int drawn = 0;       // ground shapes drawn
    };
    void startGroup(const QList<int> &cells, const QList<TileSource *> &sources);
    bool continueGroup(const GroundPainter &ground, const std::function<bool()> &expired);
    void dropGroup();
    void restoreTiles();
    bool fits(const Coverage &coverage) const;
    void scaleRows(QImage &target, const Coverage &coverage, int from, int to) const;
    void adopt(const Coverage &coverage, double widthScale);
    bool scaleInPieces(const Coverage &coverage, double widthScale, const std::function<bool()> &expired);
    void stopScaling();
    void drawPicture(QPainter &painter, const MapCamera &camera) const;
    void relayout(const Coverage &coverage, double widthScale);
    static QImage transparentStore(QSize size);
    QImage view(int store, QSize size);
    QList<int> levelsFor(QPoint cell, const QList<TileSource *> &sources) const;
    void composeTiles(int index, const QList<TileSource *> &sources);
    void composeCells(const QList<int> &cells, const QList<TileSource *> &sources, const GroundPainter &ground);
    void drawGround(QPainter &painter, const QRegion &area, const GroundPainter &ground,
                    GroundCanvas::Piece *piece = nullptr) const;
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
    Group m_group;  // no cells: none
    Coverage m_next; // a new zoom's picture being scaled in the tiles' store; empty: none
    int m_nextRows = 0;
    double m_pictureMs = 0; // drawing the picture, last frame
    WorkClock m_workClock = processMs;
};

} // namespace pelmora
