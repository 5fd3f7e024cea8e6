#include "map/TileMosaic.h"

#include "map/GroundCanvas.h"
#include "map/MapCamera.h"
#include "map/TileSource.h"

#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelmora {

namespace {
constexpr int kMaxCells = 16;        // per side: the mosaic stays within 4096 x 4096 pixels
constexpr double kFarFactor = 3.0;   // ground drawn up to this many view sizes from the centre
constexpr int kMaxParentLevels = 6;
constexpr int ts = geo::kTileSize;
// Line widths on the ground are drawn again once the zoom has moved them this far (log2).
constexpr double kWidthDrift = 0.5;

// The visible ground, in pixels relative to the centre: the screen below the horizon, mapped
// back onto the ground and cut at a far distance.
QRectF visibleGround(const MapCamera &camera)
{
    const QSizeF size = camera.view().size;
    const double top = std::max(0.0, camera.horizonY() + 0.02 * size.height());
    QPolygonF ground;
    for (QPointF corner : {QPointF(0, top), QPointF(size.width(), top), QPointF(size.width(), size.height()),
                           QPointF(0, size.height())}) {
        if (auto g = camera.screenToGround(corner))
            ground << *g;
    }
    const double far = kFarFactor * std::max(size.width(), size.height());
    return ground.boundingRect().intersected(QRectF(-far, -far, 2 * far, 2 * far));
}
} // namespace

TileMosaic::Coverage TileMosaic::coverage(const MapCamera &camera)
{
    const QRectF ground = visibleGround(camera);
    if (ground.isEmpty())
        return {};
    int zoom = std::clamp(int(std::lround(camera.view().zoom)), 0, geo::kMaxTileZoom);
    const geo::Vec2 topLeft = camera.groundToUnit(ground.topLeft());
    const geo::Vec2 bottomRight = camera.groundToUnit(ground.bottomRight());
    for (;; --zoom) {
        const double n = std::exp2(zoom);
        const int last = (1 << zoom) - 1;
        const QRect cells(QPoint(std::clamp(int(std::floor(topLeft.x * n)), 0, last),
                                 std::clamp(int(std::floor(topLeft.y * n)), 0, last)),
                          QPoint(std::clamp(int(std::floor(bottomRight.x * n)), 0, last),
                                 std::clamp(int(std::floor(bottomRight.y * n)), 0, last)));
        if ((cells.width() <= kMaxCells && cells.height() <= kMaxCells) || zoom == 0)
            return {zoom, cells};
    }
}

QList<geo::TileId> TileMosaic::tilesFor(const Coverage &coverage, const TileSource &source)
{
    QList<geo::TileId> tiles;
    if (coverage.isEmpty())
        return tiles;
    const int z = std::min(coverage.zoom, source.maxNativeZoom());
    const int shift = coverage.zoom - z;
    for (int y = coverage.cells.top() >> shift; y <= coverage.cells.bottom() >> shift; ++y)
        for (int x = coverage.cells.left() >> shift; x <= coverage.cells.right() >> shift; ++x)
            tiles.append({x, y, z});
    return tiles;
}

QRect TileMosaic::cellRect(int index) const
{
    const int w = m_coverage.cells.width();
    return {(index % w) * ts, (index / w) * ts, ts, ts};
}

// Each source's tile for a cell: its own, or the nearest ancestor that is loaded.
QList<int> TileMosaic::levelsFor(QPoint cell, const QList<TileSource *> &sources) const
{
    QList<int> levels;
    for (const TileSource *source : sources) {
        const int native = std::min(m_coverage.zoom, source->maxNativeZoom());
        int found = -1;
        for (int z = native; z >= std::max(0, native - kMaxParentLevels) && found < 0; --z) {
            const int shift = m_coverage.zoom - z;
            if (!source->image({cell.x() >> shift, cell.y() >> shift, z}).isNull())
                found = z;
        }
        levels.append(found);
    }
    return levels;
}

namespace {
// Moves a block of pixels within one image; the block and its destination may overlap.
void moveBlock(QImage &image, const QRect &from, QPoint to)
{
    const qsizetype bpl = image.bytesPerLine();
    const qsizetype bytes = qsizetype(from.width()) * 4;
    uchar *bits = image.bits();
    const bool up = to.y() <= from.y();
    for (int i = 0; i < from.height(); ++i) {
        const int row = up ? i : from.height() - 1 - i;
        std::memmove(bits + (to.y() + row) * bpl + qsizetype(to.x()) * 4,
                     bits + (from.y() + row) * bpl + qsizetype(from.x()) * 4, bytes);
    }
}
} // namespace

QImage TileMosaic::view(int store, QSize size)
{
    QImage &s = m_store[store];
    return QImage(s.bits(), size.width(), size.height(), s.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
}

// A new coverage. At the same zoom the cells still in view keep their pixels and state; after
// a change of zoom (or when the stores grow) the previous picture, at its place and scale,
// stands in until the cells are composed again.
void TileMosaic::relayout(const Coverage &coverage, double widthScale)
{
    const Coverage old = m_coverage;
    const QList<Cell> oldCells = m_cells;
    const QImage oldImage = m_image; // a view of a store
    m_coverage = coverage;
    m_cells = QList<Cell>(qsizetype(coverage.cells.width()) * coverage.cells.height());
    const QSize size(coverage.cells.width() * ts, coverage.cells.height() * ts);
    QImage oldStore; // keeps the old picture alive while the stores grow
    const bool fits = m_store[0].width() >= size.width() && m_store[0].height() >= size.height();
    if (!fits) {
        oldStore = std::exchange(m_store[m_imageStore], QImage());
        m_store[1 - m_imageStore] = QImage();
        // Room for the largest coverage at once: growing while the view moves would cost a frame
        // (the old mosaic needed as much at its largest).
        const QSize capacity = size.expandedTo(QSize(kMaxCells, kMaxCells) * ts);
        m_store[0] = QImage(capacity, QImage::Format_ARGB32_Premultiplied);
        m_store[1] = QImage(capacity, QImage::Format_ARGB32_Premultiplied);
        m_store[0].fill(Qt::transparent); // touched now, not page by page in later frames
        m_store[1].fill(Qt::transparent);
    }
    const int tileStore = 1 - m_imageStore;
    if (oldImage.isNull() || !fits || old.zoom != coverage.zoom) {
        if (oldImage.isNull() || old.zoom != coverage.zoom)
            m_widthScale = widthScale;
        // The new picture is made in the tiles' store, whose tiles are all composed again.
        m_image = view(tileStore, size);
        m_tiles = view(m_imageStore, size);
        m_imageStore = tileStore;
        m_image.fill(Qt::transparent);
        if (!oldImage.isNull()) {
            const double k = std::exp2(coverage.zoom - old.zoom);
            const QPointF at = QPointF(old.cells.left() * k - coverage.cells.left(),
                                       old.cells.top() * k - coverage.cells.top()) * ts;
            QPainter p(&m_image);
            p.drawImage(QRectF(at, QSizeF(oldImage.size()) * k), oldImage);
        }
        return;
    }
    // Same zoom: the kept cells move in place, the new ones are cleared.
    const QRect kept = old.cells.intersected(coverage.cells);
    m_tiles = view(tileStore, size);
    m_image = view(m_imageStore, size);
    if (!kept.isEmpty()) {
        const QRect from(QPoint(kept.topLeft() - old.cells.topLeft()) * ts, kept.size() * ts);
        const QPoint to = (kept.topLeft() - coverage.cells.topLeft()) * ts;
        moveBlock(m_store[tileStore], from, to);
        moveBlock(m_store[m_imageStore], from, to);
    }
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = coverage.cells.top(); y <= coverage.cells.bottom(); ++y) {
        for (int x = coverage.cells.left(); x <= coverage.cells.right(); ++x) {
            const int i = (y - coverage.cells.top()) * coverage.cells.width() + x - coverage.cells.left();
            if (kept.contains(x, y))
                m_cells[i] = oldCells[(y - old.cells.top()) * old.cells.width() + x - old.cells.left()];
            else
                p.fillRect(cellRect(i), Qt::transparent);
        }
    }
}

void TileMosaic::composeTiles(int index, const QList<TileSource *> &sources)
{
    const int w = m_coverage.cells.width();
    const int x = m_coverage.cells.left() + index % w, y = m_coverage.cells.top() + index / w;
    Cell &cell = m_cells[index];
    cell.levels = levelsFor({x, y}, sources);
    const QRect target = cellRect(index);
    QPainter p(&m_tiles);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(target, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype s = 0; s < sources.size(); ++s) {
        const int z = cell.levels[s];
        if (z < 0)
            continue;
        // This tile, or its loaded ancestor magnified onto the cell.
        const int shift = m_coverage.zoom - z;
        const QImage img = sources[s]->image({x >> shift, y >> shift, z});
        const double part = double(img.width()) / (1 << shift);
        const QRectF from((x - ((x >> shift) << shift)) * part, (y - ((y >> shift) << shift)) * part, part, part);
        p.drawImage(target, img, from);
    }
    cell.tiles = false;
}

void TileMosaic::drawGround(QPainter &painter, const QRegion &area, const GroundPainter &ground) const
{
    if (!ground)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    GroundCanvas canvas;
    canvas.pixelsPerUnit = geo::worldSize(m_coverage.zoom);
    canvas.origin = QPointF(m_coverage.cells.left() * ts, m_coverage.cells.top() * ts);
    canvas.widthScale = m_widthScale;
    canvas.area = area;
    ground(painter, canvas);
}

// The cells' tiles, then the ground drawing over them in one pass clipped to the cells.
void TileMosaic::composeCells(const QList<int> &cells, const QList<TileSource *> &sources,
                              const GroundPainter &ground)
{
    if (cells.isEmpty())
        return;
    QRegion region;
    for (int i : cells) {
        if (m_cells[i].tiles)
            composeTiles(i, sources);
        m_cells[i].ground = false;
        region += cellRect(i);
    }
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i : cells)
        p.drawImage(cellRect(i).topLeft(), m_tiles, cellRect(i));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipRegion(region);
    drawGround(p, region, ground);
}

// Waiting cells, the one under the view's centre first.
QList<int> TileMosaic::byDistance(const MapCamera &camera) const
{
    const double n = std::exp2(m_coverage.zoom);
    const geo::Vec2 c = camera.groundToUnit(QPointF(0, 0));
    const QPointF centre(c.x * n - m_coverage.cells.left() - 0.5, c.y * n - m_coverage.cells.top() - 0.5);
    const int w = m_coverage.cells.width();
    QList<std::pair<double, int>> waiting;
    for (int i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].tiles || m_cells[i].ground) {
            const QPointF d = QPointF(i % w, i / w) - centre;
            waiting.append({QPointF::dotProduct(d, d), i});
        }
    }
    std::sort(waiting.begin(), waiting.end());
    QList<int> order;
    for (const auto &[distance, i] : waiting)
        order.append(i);
    return order;
}

void TileMosaic::countWaiting()
{
    m_waiting = int(std::count_if(m_cells.cbegin(), m_cells.cend(), [](const Cell &c) { return c.tiles || c.ground; }));
}

void TileMosaic::draw(QPainter &painter, const MapCamera &camera, const QList<TileSource *> &sources,
                      quint64 tileRevision, quint64 groundRevision, const GroundPainter &ground, int budget)
{
    const Coverage cov = coverage(camera);
    if (cov.isEmpty())
        return;
    const double widthScale = geo::worldSize(cov.zoom) / camera.scale();
    if (m_image.isNull())
        budget = -1; // nothing to show meanwhile
    if (m_image.isNull() || cov.zoom != m_coverage.zoom || cov.cells != m_coverage.cells) {
        if (cov.zoom != m_coverage.zoom && budget > 0)
            budget = 0; // the frame went into scaling the previous picture
        relayout(cov, widthScale);
    }
    if (tileRevision != m_tileRevision) {
        m_tileRevision = tileRevision;
        const int w = cov.cells.width();
        for (int i = 0; i < m_cells.size(); ++i) {
            Cell &cell = m_cells[i];
            if (!cell.tiles && cell.levels != levelsFor(cov.cells.topLeft() + QPoint(i % w, i / w), sources))
                cell.tiles = cell.ground = true;
        }
    }
    if (groundRevision != m_groundRevision) {
        // The ground drawing changed: drawn again at once over the cells whose tiles are composed.
        m_groundRevision = groundRevision;
        m_widthScale = widthScale;
        QList<int> composed;
        for (int i = 0; i < m_cells.size(); ++i)
            if (!m_cells[i].tiles)
                composed.append(i);
        composeCells(composed, sources, ground);
    } else if (std::abs(std::log2(widthScale / m_widthScale)) > kWidthDrift) {
        m_widthScale = widthScale;
        for (Cell &cell : m_cells)
            cell.ground = true;
    }
    countWaiting();
    if (m_waiting > 0) {
        QList<int> next = byDistance(camera);
        if (budget >= 0 && next.size() > budget)
            next.resize(budget);
        composeCells(next, sources, ground);
        countWaiting();
    }
    // Mosaic pixels -> ground pixels relative to the view centre -> screen.
    const double k = camera.scale() / geo::worldSize(cov.zoom);
    const geo::Vec2 origin{double(cov.cells.left()) / std::exp2(cov.zoom),
                           double(cov.cells.top()) / std::exp2(cov.zoom)};
    const QPointF originGround = camera.toGround(origin);
    const QTransform toGround = QTransform::fromScale(k, k) * QTransform::fromTranslate(originGround.x(), originGround.y());
    painter.save();
    const QSizeF size = camera.view().size;
    const double top = std::max(0.0, camera.horizonY() + 0.02 * size.height());
    painter.setClipRect(QRectF(0, top, size.width(), size.height() - top));
    painter.setTransform(toGround * camera.transform(), true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, camera.view().pitch > 0 || camera.view().bearing != 0);
    painter.drawImage(QPointF(0, 0), m_image);
    painter.restore();
}

} // namespace pelmora
