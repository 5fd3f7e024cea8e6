#include "map/MapView.h"

#include "app/QtClock.h"
#include "geo/Mercator.h"
#include "geo/TileMath.h"
#include "map/Geometry.h"
#include "map/NamedObjectRegistry.h"
#include "map/TileSource.h"
#include "map/VectorLayer.h"

#include <QBuffer>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {
const QColor kBackground(0x0b, 0x17, 0x30);
constexpr double kMaxLatitude = 85.05112878;
constexpr double kTurnDegreesPerPixel = 0.4;
constexpr double kClickSlop = 3;
constexpr int kFrameMs = 16;

double normalizedBearing(double b)
{
    const double r = std::remainder(b, 360.0);
    return r == -180 ? 180 : (r == 0 ? 0 : r); // no negative zero
}

double eased(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
} // namespace

MapView::MapView(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_ownClock(std::make_unique<QtClock>()), m_clock(m_ownClock.get()),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setTransferTimeout(6000);
    m_cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
    m_view.center = kInitialCenter;
    m_view.zoom = kInitialZoom;
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setOpaquePainting(true);
    setClock(m_clock);
}

MapView::~MapView()
{
    closeInfoWindow();
    qDeleteAll(m_sources);
}

void MapView::setClock(Clock *clock)
{
    m_animation.cancel();
    m_clock = clock ? clock : m_ownClock.get();
    // Tile sources keep a reference to the clock: rebuild them on it.
    qDeleteAll(m_sources);
    m_sources = {new TileSource(QStringLiteral("tile1"), QStringLiteral("appmaptile?style=6&x={x}&y={y}&z={z}"), 18,
                                *m_network, *m_clock),
                 new TileSource(QStringLiteral("tile2"), QStringLiteral("appmaptile?style=8&x={x}&y={y}&z={z}"),
                                geo::kMaxTileZoom, *m_network, *m_clock)};
    for (TileSource *source : std::as_const(m_sources)) {
        source->setUrlTemplate(m_urlTemplate);
        source->setCacheFolder(m_cacheFolder);
        connect(source, &TileSource::tileFinished, this, [this] {
            redraw();
            checkBaseLoaded();
        });
        connect(source, &TileSource::retryDue, this, &MapView::redraw);
    }
    redraw();
}

void MapView::setView(const ViewTarget &target)
{
    const ViewState before = m_view;
    if (target.center && geo::isDrawable(*target.center))
        m_view.center = {target.center->lng, std::clamp(target.center->lat, -kMaxLatitude, kMaxLatitude)};
    if (target.zoom && std::isfinite(*target.zoom))
        m_view.zoom = std::clamp(*target.zoom, kMinZoom, kMaxZoom);
    if (target.bearing && std::isfinite(*target.bearing))
        m_view.bearing = normalizedBearing(*target.bearing);
    if (target.pitch && std::isfinite(*target.pitch))
        m_view.pitch = std::clamp(*target.pitch, 0.0, kMaxPitch);
    viewUpdated(before);
}

void MapView::viewUpdated(const ViewState &before)
{
    if (m_view == before)
        return;
    emit viewChanged();
    if (m_view.bearing != before.bearing)
        emit rotate(m_view.bearing);
    contentChanged();
}

void MapView::contentChanged()
{
    placeInfoWindow();
    redraw();
}

void MapView::redraw()
{
    polish();
    update();
}

void MapView::zoomIn()
{
    animateTo(ViewTarget{{}, zoom() + 1, {}, {}}, kZoomStepMs);
}

void MapView::zoomOut()
{
    animateTo(ViewTarget{{}, zoom() - 1, {}, {}}, kZoomStepMs);
}

void MapView::animateTo(const ViewTarget &target, int durationMs)
{
    m_animation.cancel();
    if (durationMs <= 0) {
        setView(target);
        return;
    }
    const ViewState from = m_view;
    const qint64 start = m_clock->now();
    const geo::Vec2 fromUnit = MapCamera::toUnit(from.center);
    const geo::Vec2 toUnit =
        target.center && geo::isDrawable(*target.center) ? MapCamera::toUnit(*target.center) : fromUnit;
    const double turn = target.bearing && std::isfinite(*target.bearing)
                            ? std::remainder(*target.bearing - from.bearing, 360.0)
                            : 0.0;
    const double toZoom = target.zoom && std::isfinite(*target.zoom) ? std::clamp(*target.zoom, kMinZoom, kMaxZoom)
                                                                     : from.zoom;
    const double toPitch = target.pitch && std::isfinite(*target.pitch) ? std::clamp(*target.pitch, 0.0, kMaxPitch)
                                                                        : from.pitch;
    m_animation = m_clock->every(kFrameMs, [=, this] {
        const double t = std::min(1.0, double(m_clock->now() - start) / durationMs);
        const double e = eased(t);
        const auto mix = [e](double a, double b) { return a + (b - a) * e; };
        const geo::LngLat c =
            MapCamera::fromUnit({mix(fromUnit.x, toUnit.x), mix(fromUnit.y, toUnit.y)});
        if (t >= 1)
            m_animation.cancel();
        setView({t >= 1 && target.center ? *target.center : c, mix(from.zoom, toZoom), from.bearing + turn * e,
                 mix(from.pitch, toPitch)});
    });
}

void MapView::animateTo(const QVariantMap &t)
{
    ViewTarget target;
    const auto number = [&t](const char *key) -> std::optional<double> {
        bool ok = false;
        const double v = t.value(QLatin1String(key)).toDouble(&ok);
        return ok && t.contains(QLatin1String(key)) ? std::optional(v) : std::nullopt;
    };
    target.zoom = number("zoom");
    target.pitch = number("pitch");
    target.bearing = number("bearing");
    if (t.contains(QStringLiteral("center"))) {
        const QVariant c = t.value(QStringLiteral("center"));
        const QVariantList pair = c.toList();
        if (pair.size() >= 2)
            target.center = geo::LngLat{pair[0].toDouble(), pair[1].toDouble()};
        else if (c.canConvert<QPointF>())
            target.center = geo::LngLat{c.toPointF().x(), c.toPointF().y()};
    }
    animateTo(target, t.value(QStringLiteral("duration"), 0).toInt());
}

void MapView::setRotationEnabled(bool enabled)
{
    if (m_rotationEnabled == enabled)
        return;
    m_rotationEnabled = enabled;
    emit rotationEnabledChanged();
}

QPointF MapView::project(QPointF lngLat) const
{
    const geo::Vec2 m = geo::toMercator({lngLat.x(), lngLat.y()});
    return {m.x, m.y};
}

QPointF MapView::unproject(QPointF metres) const
{
    const geo::LngLat p = geo::fromMercator({metres.x(), metres.y()});
    return {p.lng, p.lat};
}

QPointF MapView::toScreen(QPointF lngLat) const
{
    QPointF screen(qQNaN(), qQNaN());
    MapCamera cam = camera();
    if (!cam.toScreen(geo::LngLat{lngLat.x(), lngLat.y()}, &screen))
        return {qQNaN(), qQNaN()};
    return screen;
}

QPointF MapView::coordinateAt(QPointF screen) const
{
    const auto p = camera().toLngLat(screen);
    return p ? QPointF(p->lng, p->lat) : QPointF(qQNaN(), qQNaN());
}

void MapView::render(QPainter &painter, const MapCamera &cam, bool withLayers)
{
    const QRectF area(QPointF(0, 0), cam.view().size);
    painter.fillRect(area, kBackground);
    const QList<VectorLayer *> layers = layersByOrder();
    if (!withLayers) {
        m_mosaic.draw(painter, cam, m_sources, tileRevision(), 0, {});
        return;
    }
    m_mosaic.draw(painter, cam, m_sources, tileRevision(), m_groundRevision,
                  [&layers](QPainter &p, const GroundCanvas &canvas) {
                      for (const VectorLayer *layer : layers)
                          layer->drawGround(p, canvas);
                  });
    painter.setRenderHint(QPainter::Antialiasing);
    for (const VectorLayer *layer : layers)
        layer->draw(painter, cam);
}

quint64 MapView::tileRevision() const
{
    quint64 revision = 0;
    for (const TileSource *source : m_sources)
        revision = revision * 1000003 + source->revision();
    return revision;
}

QImage MapView::exportImage()
{
    const QSize size = m_view.size.toSize();
    if (size.isEmpty())
        return {};
    // JPEG has no transparency: start from an opaque picture.
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    render(painter, camera());
    return image;
}

QString MapView::exportJpeg()
{
    const QImage image = exportImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", 90))
        return {};
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

VectorLayer *MapView::createLayer(const QString &name, int order, bool ignoreHeights)
{
    Q_UNUSED(ignoreHeights) // the map draws everything on the ground
    if (VectorLayer *existing = findLayer(name))
        return existing;
    auto *created = new VectorLayer(name, order);
    addLayer(created);
    return created;
}

void MapView::addLayer(VectorLayer *layer)
{
    if (!layer || m_layers.contains(layer))
        return;
    removeLayer(layer->name());
    QJSEngine::setObjectOwnership(layer, QJSEngine::CppOwnership);
    layer->setParent(this);
    layer->attach(this);
    m_layers.append(layer);
    connect(layer, &VectorLayer::changed, this, &MapView::contentChanged);
    connect(layer, &VectorLayer::groundChanged, this, [this] { ++m_groundRevision; });
    ++m_groundRevision;
    contentChanged();
}

VectorLayer *MapView::findLayer(const QString &name) const
{
    for (VectorLayer *l : m_layers)
        if (l->name() == name)
            return l;
    return nullptr;
}

void MapView::removeLayer(const QString &name)
{
    VectorLayer *l = findLayer(name);
    if (!l)
        return;
    if (m_infoGeometry && m_infoGeometry->layer() == l)
        closeInfoWindow();
    m_layers.removeOne(l);
    disconnect(l, nullptr, this, nullptr);
    l->attach(nullptr);
    l->deleteLater();
    ++m_groundRevision;
    contentChanged();
}

QList<VectorLayer *> MapView::layersByOrder() const
{
    QList<VectorLayer *> sorted = m_layers;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VectorLayer *a, const VectorLayer *b) { return a->order() < b->order(); });
    return sorted;
}

void MapView::openInfoWindow(Geometry *geometry)
{
    if (!geometry || !geometry->infoWindow())
        return;
    if (m_infoGeometry != geometry)
        closeInfoWindow();
    m_infoGeometry = geometry;
    QQuickItem *item = geometry->infoWindow();
    item->setParentItem(this);
    item->setZ(1000);
    placeInfoWindow();
}

void MapView::closeInfoWindow()
{
    if (m_infoGeometry && m_infoGeometry->infoWindow())
        m_infoGeometry->infoWindow()->setVisible(false);
    m_infoGeometry = nullptr;
}

// The window stands above its geometry's anchor, centred on it.
void MapView::placeInfoWindow()
{
    if (!m_infoGeometry || !m_infoGeometry->infoWindow())
        return;
    QQuickItem *item = m_infoGeometry->infoWindow();
    QPointF at;
    const auto anchor = m_infoGeometry->anchor();
    const bool shown = anchor && m_infoGeometry->isVisible() && camera().toScreen(*anchor, &at);
    if (shown)
        item->setPosition(QPointF(at.x() - item->width() / 2, at.y() - item->height() - 12));
    item->setVisible(shown);
}

void MapView::setTileUrlTemplate(const QString &base)
{
    if (m_urlTemplate == base)
        return;
    m_urlTemplate = base;
    for (TileSource *source : std::as_const(m_sources))
        source->setUrlTemplate(base);
    emit tileUrlTemplateChanged();
    redraw();
}

void MapView::setCacheFolder(const QString &folder)
{
    if (m_cacheFolder == folder)
        return;
    m_cacheFolder = folder;
    for (TileSource *source : std::as_const(m_sources))
        source->setCacheFolder(folder);
    emit cacheFolderChanged();
    redraw();
}

void MapView::setRegistry(NamedObjectRegistry *registry)
{
    if (m_registry == registry)
        return;
    m_registry = registry;
    emit registryChanged();
    checkBaseLoaded();
}

void MapView::loadTiles()
{
    if (m_view.size.isEmpty())
        return;
    const auto cov = TileMosaic::coverage(camera());
    for (TileSource *source : std::as_const(m_sources))
        for (const geo::TileId &tile : TileMosaic::tilesFor(cov, *source))
            source->load(tile);
    checkBaseLoaded();
}

void MapView::checkBaseLoaded()
{
    if (m_view.size.isEmpty())
        return;
    const bool fetching = std::any_of(m_sources.cbegin(), m_sources.cend(),
                                      [](const TileSource *s) { return s->isFetching(); });
    if (fetching)
        return;
    if (!m_baseLoaded) {
        m_baseLoaded = true;
        emit baselayerload();
    }
    if (m_registry && !m_published) {
        m_published = true;
        m_registry->set(QStringLiteral("map"), this);
    }
}

void MapView::updatePolish()
{
    loadTiles();
    const QSize size = m_view.size.toSize();
    if (size.isEmpty())
        return;
    if (m_frame.size() != size)
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    else if (!m_frame.isDetached())
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied); // the last one is still on screen
    QPainter painter(&m_frame);
    render(painter, camera());
}

QSGNode *MapView::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    m_shownFrame = m_frame; // the GUI thread waits while this runs
    return QQuickPaintedItem::updatePaintNode(node, data);
}

void MapView::paint(QPainter *painter)
{
    painter->drawImage(QPointF(0, 0), m_shownFrame);
}

void MapView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    m_view.size = newGeometry.size();
    emit viewChanged();
    contentChanged();
}

Geometry *MapView::geometryAt(QPointF screen) const
{
    const MapCamera cam = camera();
    const auto sorted = layersByOrder();
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        if (Geometry *g = (*it)->hit(screen, cam))
            return g;
    return nullptr;
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    m_animation.cancel();
    const QPointF pos = event->position();
    m_pressPos = m_lastPos = pos;
    m_moved = false;
    if (m_infoGeometry) {
        QQuickItem *item = m_infoGeometry->infoWindow();
        if (!item || !item->contains(item->mapFromItem(this, pos)))
            closeInfoWindow(); // a click elsewhere closes it
    }
    m_pressed = nullptr;
    if (event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier))) {
        m_drag = Drag::Turn;
    } else {
        m_pressed = geometryAt(pos);
        m_drag = m_pressed && m_pressed->isDraggable() ? Drag::Geometry : Drag::Pan;
    }
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (!m_moved && (pos - m_pressPos).manhattanLength() < kClickSlop)
        return;
    m_moved = true;
    const MapCamera cam = camera();
    const auto from = cam.screenToGround(m_lastPos);
    const auto to = cam.screenToGround(pos);
    switch (m_drag) {
    case Drag::Pan:
        if (from && to) {
            const geo::Vec2 c = MapCamera::toUnit(m_view.center);
            const QPointF d = (*from - *to) / cam.scale();
            setCenter(MapCamera::fromUnit({c.x + d.x(), c.y + d.y()}));
        }
        break;
    case Drag::Turn: {
        const QPointF d = pos - m_lastPos;
        ViewTarget t;
        if (m_rotationEnabled)
            t.bearing = m_view.bearing - d.x() * kTurnDegreesPerPixel;
        t.pitch = m_view.pitch - d.y() * kTurnDegreesPerPixel;
        setView(t);
        break;
    }
    case Drag::Geometry:
        if (from && to && m_pressed) {
            const QPointF d = (*to - *from) / cam.scale();
            m_pressed->translate({d.x(), d.y()});
        }
        break;
    case Drag::None:
        break;
    }
    m_lastPos = pos;
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        if (!m_moved) {
            emit m_pressed->clicked();
        } else if (m_drag == Drag::Geometry) {
            if (const auto a = m_pressed->anchor())
                emit m_pressed->dragEnded(QPointF(a->lng, a->lat));
        }
    }
    m_pressed = nullptr;
    m_drag = Drag::None;
    event->accept();
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks place waypoints; they never zoom.
    if (const auto p = camera().toLngLat(event->position()))
        emit dblclick(QPointF(p->lng, p->lat));
    event->accept();
}

void MapView::wheelEvent(QWheelEvent *event)
{
    m_animation.cancel();
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    // Keep the ground under the pointer in place.
    const QPointF pos = event->position();
    const auto before = camera().toLngLat(pos);
    setZoom(m_view.zoom + steps / 2);
    const auto after = camera().toLngLat(pos);
    if (before && after) {
        const geo::Vec2 b = MapCamera::toUnit(*before), a = MapCamera::toUnit(*after),
                        c = MapCamera::toUnit(m_view.center);
        setCenter(MapCamera::fromUnit({c.x + b.x - a.x, c.y + b.y - a.y}));
    }
    event->accept();
}

} // namespace pelmora
