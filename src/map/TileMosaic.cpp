#include "map/TileMosaic.h"

#include "map/GroundCanvas.h"
#include "map/MapCamera.h"
#include "map/TileSource.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {
constexpr int kMaxCells = 16;        // per side: the mosaic stays within 4096 x 4096 pixels
constexpr double kFarFactor = 3.0;   // ground drawn up to this many view sizes from the centre
constexpr int kMaxParentLevels = 6;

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

void TileMosaic::composeTiles(const Coverage &coverage, const QList<TileSource *> &sources)
{
    constexpr int ts = geo::kTileSize;
    const QSize size(coverage.cells.width() * ts, coverage.cells.height() * ts);
    if (m_tiles.size() != size)
        m_tiles = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_tiles.fill(Qt::transparent);
    QPainter p(&m_tiles);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TileSource *source : sources) {
        const int native = std::min(coverage.zoom, source->maxNativeZoom());
        for (int y = coverage.cells.top(); y <= coverage.cells.bottom(); ++y) {
            for (int x = coverage.cells.left(); x <= coverage.cells.right(); ++x) {
                const QRect target((x - coverage.cells.left()) * ts, (y - coverage.cells.top()) * ts, ts, ts);
                // This tile, or the nearest ancestor that is loaded, magnified onto the cell.
                for (int z = native; z >= std::max(0, native - kMaxParentLevels); --z) {
                    const int shift = coverage.zoom - z;
                    const QImage img = source->image({x >> shift, y >> shift, z});
                    if (img.isNull())
                        continue;
                    const double part = double(img.width()) / (1 << shift);
                    const QRectF from((x - ((x >> shift) << shift)) * part, (y - ((y >> shift) << shift)) * part,
                                      part, part);
                    p.drawImage(target, img, from);
                    break;
                }
            }
        }
    }
}

void TileMosaic::composeGround(const Coverage &coverage, const MapCamera &camera, const GroundPainter &ground)
{
    m_image = m_tiles;
    if (!ground)
        return;
    QPainter p(&m_image); // detaches from the tiles
    p.setRenderHint(QPainter::Antialiasing);
    GroundCanvas canvas;
    canvas.pixelsPerUnit = geo::worldSize(coverage.zoom);
    canvas.origin = QPointF(coverage.cells.left() * geo::kTileSize, coverage.cells.top() * geo::kTileSize);
    canvas.widthScale = canvas.pixelsPerUnit / camera.scale();
    ground(p, canvas);
}

void TileMosaic::draw(QPainter &painter, const MapCamera &camera, const QList<TileSource *> &sources,
                      quint64 tileRevision, quint64 groundRevision, const GroundPainter &ground)
{
    const Coverage cov = coverage(camera);
    if (cov.isEmpty())
        return;
    const bool moved = cov.zoom != m_coverage.zoom || cov.cells != m_coverage.cells;
    if (moved || tileRevision != m_tileRevision)
        composeTiles(cov, sources);
    if (moved || tileRevision != m_tileRevision || groundRevision != m_groundRevision)
        composeGround(cov, camera, ground);
    m_coverage = cov;
    m_tileRevision = tileRevision;
    m_groundRevision = groundRevision;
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
