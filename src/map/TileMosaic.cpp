#include "map/TileMosaic.h"

#include "map/GroundCanvas.h"
#include "map/MapCamera.h"
#include "map/TileSource.h"

#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace pelmora {

namespace {
constexpr int kMaxCells = 16;        // per side: the mosaic stays within 4096 x 4096 pixels
constexpr double kFarFactor = 3.0;   // ground drawn up to this many view sizes from the centre
constexpr int kMaxParentLevels = 6;
constexpr int ts = geo::kTileSize;
// Line widths on the ground are drawn again once the zoom has moved them this far (log2).
constexpr double kWidthDrift = 0.5;

} // namespace

// Milliseconds of processor time the process has used: a frame's work (the painter spreads
// large drawings over helper threads), whatever else the machine is doing.
double TileMosaic::processMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

namespace {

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

// A transparent image in memory the system hands out zeroed (transparent) and maps page by page
// as cells are drawn into it: the store costs neither time nor resident memory until it is used,
// and a frame that touches new pages pays for them within its composing budget.
QImage TileMosaic::transparentStore(QSize size)
{
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    void *bits = std::calloc(size_t(bytesPerLine) * size_t(size.height()), 1);
    if (!bits)
        return {};
    return QImage(static_cast<uchar *>(bits), size.width(), size.height(), bytesPerLine,
                  QImage::Format_ARGB32_Premultiplied, [](void *p) { std::free(p); }, bits);
}

QImage TileMosaic::view(int store, QSize size)
{
    QImage &s = m_store[store];
    return QImage(s.bits(), size.width(), size.height(), s.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
}

bool TileMosaic::fits(const Coverage &coverage) const
{
    return m_store[0].width() >= coverage.cells.width() * ts && m_store[0].height() >= coverage.cells.height() * ts;
}

// Rows [from, to) of a new picture at another zoom: the previous picture at its place and scale.
void TileMosaic::scaleRows(QImage &target, const Coverage &coverage, int from, int to) const
{
    const QRect rows(0, from, target.width(), to - from);
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rows, Qt::transparent);
    if (m_image.isNull())
        return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipRect(rows);
    const double k = std::exp2(coverage.zoom - m_coverage.zoom);
    const QPointF at = QPointF(m_coverage.cells.left() * k - coverage.cells.left(),
                               m_coverage.cells.top() * k - coverage.cells.top()) * ts;
    p.drawImage(QRectF(at, QSizeF(m_image.size()) * k), m_image);
}

// Takes the new picture made in the tiles' store (whose tiles are all composed again).
void TileMosaic::adopt(const Coverage &coverage, double widthScale)
{
    const QSize size(coverage.cells.width() * ts, coverage.cells.height() * ts);
    const int tileStore = 1 - m_imageStore;
    m_coverage = coverage;
    m_cells = QList<Cell>(qsizetype(coverage.cells.width()) * coverage.cells.height());
    m_widthScale = widthScale;
    m_image = view(tileStore, size);
    m_tiles = view(m_imageStore, size);
    m_imageStore = tileStore;
}

// A new coverage. At the same zoom the cells still in view keep their pixels and state (and a
// group being drawn goes on); after a change of zoom (or when the stores grow) the previous
// picture, at its place and scale, stands in until the cells are composed again.
void TileMosaic::relayout(const Coverage &coverage, double widthScale)
{
    const Coverage old = m_coverage;
    const bool moves = !m_image.isNull() && fits(coverage) && old.zoom == coverage.zoom;
    QList<QPoint> group; // the group's cells, by column and row
    for (int i : m_group.cells)
        group.append(old.cells.topLeft() + QPoint(i % old.cells.width(), i / old.cells.width()));
    if (!moves || !std::all_of(group.cbegin(), group.cend(), [&](QPoint c) { return coverage.cells.contains(c); })) {
        dropGroup();
        group.clear();
    }
    if (!moves) {
        QImage oldStore; // keeps the old picture alive while the stores grow
        if (!fits(coverage)) {
            oldStore = std::exchange(m_store[m_imageStore], QImage());
            m_store[1 - m_imageStore] = QImage();
            // Room for the largest coverage at once: growing while the view moves would cost a
            // frame (the old mosaic needed as much at its largest).
            const QSize capacity = (coverage.cells.size() * ts).expandedTo(QSize(kMaxCells, kMaxCells) * ts);
            m_store[0] = transparentStore(capacity);
            m_store[1] = transparentStore(capacity);
        }
        QImage target = view(1 - m_imageStore, coverage.cells.size() * ts);
        scaleRows(target, coverage, 0, target.height());
        const bool sameZoom = !m_image.isNull() && old.zoom == coverage.zoom;
        adopt(coverage, sameZoom ? m_widthScale : widthScale);
        return;
    }
    const QList<Cell> oldCells = m_cells;
    m_coverage = coverage;
    m_cells = QList<Cell>(qsizetype(coverage.cells.width()) * coverage.cells.height());
    const QSize size(coverage.cells.width() * ts, coverage.cells.height() * ts);
    const int tileStore = 1 - m_imageStore;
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
    for (qsizetype k = 0; k < group.size(); ++k)
        m_group.cells[k] = (group[k].y() - coverage.cells.top()) * coverage.cells.width() + group[k].x() - coverage.cells.left();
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

void TileMosaic::drawGround(QPainter &painter, const QRegion &area, const GroundPainter &ground,
                            GroundCanvas::Piece *piece) const
{
    if (!ground)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    GroundCanvas canvas;
    canvas.pixelsPerUnit = geo::worldSize(m_coverage.zoom);
    canvas.origin = QPointF(m_coverage.cells.left() * ts, m_coverage.cells.top() * ts);
    canvas.widthScale = m_widthScale;
    canvas.area = area;
    canvas.piece = piece;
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

// The group's tiles are composed now; its ground is drawn over them in the tiles' image, the same
// size as the picture, so that the pixels come out as in one pass over the picture.
void TileMosaic::startGroup(const QList<int> &cells, const QList<TileSource *> &sources)
{
    m_group = {cells, {}, 0};
    for (int i : cells) {
        if (m_cells[i].tiles)
            composeTiles(i, sources);
        m_group.tiles.append(m_tiles.copy(cellRect(i)));
    }
}

// Draws the group's ground until `expired`; when it is finished, its cells go to the picture.
bool TileMosaic::continueGroup(const GroundPainter &ground, const std::function<bool()> &expired)
{
    if (ground) {
        QRegion region;
        for (int i : m_group.cells)
            region += cellRect(i);
        GroundCanvas::Piece piece;
        piece.skip = m_group.drawn;
        piece.expired = expired;
        QPainter p(&m_tiles);
        p.setClipRegion(region);
        drawGround(p, region, ground, &piece);
        m_group.drawn += piece.drawn;
        if (piece.cut)
            return false;
    }
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i : m_group.cells) {
        p.drawImage(cellRect(i).topLeft(), m_tiles, cellRect(i));
        m_cells[i].ground = false;
    }
    p.end();
    restoreTiles();
    m_group = {};
    return true;
}

// Gives up the group (the view or the drawing changed): its cells wait again.
void TileMosaic::dropGroup()
{
    if (m_group.cells.isEmpty())
        return;
    restoreTiles();
    m_group = {};
}

void TileMosaic::restoreTiles()
{
    QPainter p(&m_tiles);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype k = 0; k < m_group.cells.size(); ++k)
        p.drawImage(cellRect(m_group.cells[k]).topLeft(), m_group.tiles[k]);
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

// While scaling, the previous picture stays on screen; rows of it are scaled into the new
// picture as long as the frame's time allows, then the new picture takes over.
bool TileMosaic::scaleInPieces(const Coverage &coverage, double widthScale, const std::function<bool()> &expired)
{
    if (m_next.zoom != coverage.zoom || m_next.cells != coverage.cells) {
        dropGroup(); // the tiles' store receives the new picture
        m_next = coverage;
        m_nextRows = 0;
    }
    QImage target = view(1 - m_imageStore, coverage.cells.size() * ts);
    do {
        const int to = std::min(target.height(), m_nextRows + kScaleRows);
        scaleRows(target, coverage, m_nextRows, to);
        m_nextRows = to;
    } while (m_nextRows < target.height() && !expired());
    if (m_nextRows < target.height())
        return false;
    m_next = {};
    adopt(coverage, widthScale);
    return true;
}

// Gives up a new picture being scaled: the tiles' store it was made in holds no tiles now.
void TileMosaic::stopScaling()
{
    if (m_next.isEmpty())
        return;
    m_next = {};
    for (Cell &cell : m_cells)
        cell.tiles = cell.ground = true;
}

void TileMosaic::draw(QPainter &painter, const MapCamera &camera, const QList<TileSource *> &sources,
                      quint64 tileRevision, quint64 groundRevision, const GroundPainter &ground, int budgetMs)
{
    const double start = m_workClock();
    const auto elapsedMs = [this, start] { return m_workClock() - start; };
    const Coverage cov = coverage(camera);
    if (cov.isEmpty())
        return;
    const double widthScale = geo::worldSize(cov.zoom) / camera.scale();
    if (m_image.isNull())
        budgetMs = -1; // nothing to show meanwhile
    // Until `until`, the frame's work leaves it time to draw the picture (as long as last time).
    double until = budgetMs - m_pictureMs;
    const auto expired = [&] { return elapsedMs() >= until; };
    bool progress = false;
    const bool scaling = budgetMs >= 0 && cov.zoom != m_coverage.zoom && fits(cov) && groundRevision == m_groundRevision;
    if (!scaling)
        stopScaling();
    if (scaling) {
        // The new picture may cover more cells than the one drawn last time, and cost more.
        const double grow = double(cov.cells.width()) * cov.cells.height() /
                            (double(m_coverage.cells.width()) * m_coverage.cells.height());
        until = std::max(budgetMs - m_pictureMs * std::max(1.0, grow), elapsedMs() + kMinComposeMs);
        if (!scaleInPieces(cov, widthScale, expired)) {
            const double pictureStart = elapsedMs();
            drawPicture(painter, camera);
            m_pictureMs = elapsedMs() - pictureStart;
            return;
        }
    } else if (m_image.isNull() || cov.zoom != m_coverage.zoom || cov.cells != m_coverage.cells) {
        relayout(cov, widthScale);
    } else {
        until = std::max(until, elapsedMs() + kMinComposeMs);
        progress = true; // nothing else done: some composing in any case
    }
    if (tileRevision != m_tileRevision) {
        m_tileRevision = tileRevision;
        const int w = cov.cells.width();
        for (int i = 0; i < m_cells.size(); ++i) {
            Cell &cell = m_cells[i];
            if (!cell.tiles && cell.levels != levelsFor(cov.cells.topLeft() + QPoint(i % w, i / w), sources))
                cell.tiles = cell.ground = true;
        }
        if (std::any_of(m_group.cells.cbegin(), m_group.cells.cend(), [this](int i) { return m_cells[i].tiles; }))
            dropGroup(); // its tiles changed
    }
    if (groundRevision != m_groundRevision) {
        // The ground drawing changed: drawn again at once over the cells whose tiles are composed.
        dropGroup();
        m_groundRevision = groundRevision;
        m_widthScale = widthScale;
        QList<int> composed;
        for (int i = 0; i < m_cells.size(); ++i)
            if (!m_cells[i].tiles)
                composed.append(i);
        composeCells(composed, sources, ground);
    } else if (std::abs(std::log2(widthScale / m_widthScale)) > kWidthDrift) {
        dropGroup();
        m_widthScale = widthScale;
        for (Cell &cell : m_cells)
            cell.ground = true;
    }
    countWaiting();
    if (m_waiting > 0 && budgetMs < 0) {
        dropGroup();
        composeCells(byDistance(camera), sources, ground);
        countWaiting();
    } else if (m_waiting > 0 && (progress || !expired())) {
        // Groups of cells nearest the centre, until the frame has used its time.
        do {
            if (m_group.cells.isEmpty()) {
                QList<int> next = byDistance(camera);
                if (next.isEmpty())
                    break;
                if (next.size() > kCellsPerGroup)
                    next.resize(kCellsPerGroup);
                startGroup(next, sources);
            }
        } while (continueGroup(ground, expired) && !expired());
        countWaiting();
    }
    const double pictureStart = elapsedMs();
    drawPicture(painter, camera);
    m_pictureMs = elapsedMs() - pictureStart;
}

// Mosaic pixels -> ground pixels relative to the view centre -> screen.
void TileMosaic::drawPicture(QPainter &painter, const MapCamera &camera) const
{
    const double k = camera.scale() / geo::worldSize(m_coverage.zoom);
    const geo::Vec2 origin{double(m_coverage.cells.left()) / std::exp2(m_coverage.zoom),
                           double(m_coverage.cells.top()) / std::exp2(m_coverage.zoom)};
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
