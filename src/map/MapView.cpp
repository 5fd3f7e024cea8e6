/*
 * Keeps one view state (centre, zoom, bearing, pitch and size) and draws tiles and vector layers
 * for it. View gestures, the view setters and animation steps end in setView, which limits the
 * values and, if anything changed, signals it, places the info window and asks for a frame. A
 * frame runs in a fixed order: updatePolish requests tiles and renders into m_frame,
 * updatePaintNode hands that image over, and paint shows it. Finished tiles and layer changes
 * enter the same cycle through redraw.
 */
#include "map/MapView.h"

#include "geo/Mercator.h"
#include "geo/TileMath.h"
#include "map/Geometry.h"
#include "map/NamedObjectRegistry.h"
#include "map/TileSource.h"
#include "map/VectorLayer.h"

#include <QBuffer>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace pelmora {

Q_LOGGING_CATEGORY(lcView, "pelmora.map", QtInfoMsg)

namespace {
const QColor kBackground(0x0b, 0x17, 0x30);
// Web Mercator's square world ends at this latitude; towards the poles the projection grows
// without limit.
constexpr double kMaxLatitude = 85.05112878;
constexpr double kTurnDegreesPerPixel = 0.4;
// Distances, as horizontal plus vertical pixels, below which a press is still a click (this one)
// and two fingers have not yet chosen their gesture (the next).
constexpr double kClickSlop = 3;
constexpr double kTouchSlop = 8;
constexpr int kFrameMs = 16;

// Folds a bearing into the range above -180 up to 180: 270 becomes -90, and -180 becomes 180. With
// one value per direction, comparing two view states for equality works.
double normalizedBearing(double b)
{
    const double r = std::remainder(b, 360.0);
    return r == -180 ? 180 : (r == 0 ? 0 : r); // no negative zero
}

// Starts and ends slowly for t from 0 to 1: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
double eased(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}
} // namespace

MapView::MapView(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_view.center = kInitialCenter;
    m_view.zoom = kInitialZoom;
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setAcceptTouchEvents(true);
    // This promise to cover every pixel holds because render first fills the whole area with the
    // background.
    setOpaquePainting(true);
}

MapView::~MapView()
{
    // The tile sources have no parent and are deleted by hand; the layers are children of the map
    // and go with it. The info window is hidden first, while its geometry still exists.
    closeInfoWindow();
    qDeleteAll(m_sources);
}

void MapView::setServices(MapServices *services)
{
    if (m_services == services)
        return;
    if (m_services || !services) {
        qCWarning(lcView) << "the map's services are set once";
        return;
    }
    m_services = services;
    // The sources hold on to the services' clock and network, which outlive the map.
    m_sources = {new TileSource(QStringLiteral("tile1"), QStringLiteral("appmaptile?style=6&x={x}&y={y}&z={z}"), 18,
                                services->network(), services->clock()),
                 new TileSource(QStringLiteral("tile2"), QStringLiteral("appmaptile?style=8&x={x}&y={y}&z={z}"),
                                geo::kMaxTileZoom, services->network(), services->clock())};
    for (TileSource *source : std::as_const(m_sources)) {
        source->setUrlTemplate(services->tileUrlTemplate());
        source->setCacheFolder(services->cacheFolder());
        // A finished tile changes the picture and may also be the last one the base layer was
        // waiting for.
        connect(source, &TileSource::tileFinished, this, [this] {
            redraw();
            checkBaseLoaded();
        });
        // The redraw is enough for a retry: it leads to updatePolish, where loadTiles asks for the
        // tiles in view again.
        connect(source, &TileSource::retryDue, this, &MapView::redraw);
    }
    emit servicesChanged();
    redraw();
}

// An empty or non-finite member leaves its part of the view alone, so NaN never gets into the
// state. Values out of range are limited, not refused: zoom 30 becomes 22.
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

// Compares the state after limiting, so zooming in at the maximum zoom causes neither a signal nor
// a frame.
void MapView::viewUpdated(const ViewState &before)
{
    if (m_view == before)
        return;
    emit viewChanged();
    if (m_view.bearing != before.bearing)
        emit rotate(m_view.bearing);
    contentChanged();
}

// For changes after which the info window has to be placed anew, unlike layerChanged, which leaves
// it standing.
void MapView::contentChanged()
{
    placeInfoWindow();
    redraw();
}

// A geometry changed: the open info window stays where it stands, so an edit that moves its
// waypoint does not move the fields being typed in.
void MapView::layerChanged()
{
    keepInfoWindow();
    redraw();
}

// Both calls are needed: polish() schedules updatePolish, which draws the new image, and update()
// schedules the painting that shows it. With update() alone the old image would appear again.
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

// Replaces a running animation. The start and end values are fixed up front and each tick computes
// the view from the elapsed time, so late ticks skip ahead instead of making the animation longer.
void MapView::animateTo(const ViewTarget &target, int durationMs)
{
    m_animation.cancel();
    Clock *clock = this->clock();
    if (durationMs <= 0 || !clock) {
        setView(target);
        return;
    }
    const ViewState from = m_view;
    const qint64 start = clock->now();
    const geo::Vec2 fromUnit = MapCamera::toUnit(from.center);
    const geo::Vec2 toUnit =
        target.center && geo::isDrawable(*target.center) ? MapCamera::toUnit(*target.center) : fromUnit;
    // The remainder picks the short way round: from 170 to -170 the difference is -340, which
    // becomes a turn of 20.
    const double turn = target.bearing && std::isfinite(*target.bearing)
                            ? std::remainder(*target.bearing - from.bearing, 360.0)
                            : 0.0;
    const double toZoom = target.zoom && std::isfinite(*target.zoom) ? std::clamp(*target.zoom, kMinZoom, kMaxZoom)
                                                                     : from.zoom;
    const double toPitch = target.pitch && std::isfinite(*target.pitch) ? std::clamp(*target.pitch, 0.0, kMaxPitch)
                                                                        : from.pitch;
    m_animation = clock->every(kFrameMs, [=, this] {
        const double t = std::min(1.0, double(clock->now() - start) / durationMs);
        const double e = eased(t);
        const auto mix = [e](double a, double b) { return a + (b - a) * e; };
        const geo::LngLat c =
            MapCamera::fromUnit({mix(fromUnit.x, toUnit.x), mix(fromUnit.y, toUnit.y)});
        // Cancelled before setView, so that a slot answering the last viewChanged finds the
        // animation over, and an animation it starts is not cancelled here afterwards.
        if (t >= 1)
            m_animation.cancel();
        // The last step takes the target centre itself, without the rounding of the way through
        // unit coordinates. The bearing may run past 180 on the way; setView folds it back.
        setView({t >= 1 && target.center ? *target.center : c, mix(from.zoom, toZoom), from.bearing + turn * e,
                 mix(from.pitch, toPitch)});
    });
}

void MapView::animateTo(const QVariantMap &t)
{
    ViewTarget target;
    // An entry that is missing or is not a number gives an empty value, which keeps that part of
    // the view.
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
        // A list of longitude and latitude is tried first. A point converts to an empty list and
        // so reaches the second branch; a centre of another form is ignored.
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

// Both coordinates are NaN when the camera finds no screen point for the position, so callers have
// to test the result before using it.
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

void MapView::render(QPainter &painter, const MapCamera &cam, bool withLayers, Compose compose)
{
    const QRectF area(QPointF(0, 0), cam.view().size);
    painter.fillRect(area, kBackground);
    const QList<VectorLayer *> layers = layersByOrder();
    // A budget of -1 means no limit.
    const int budget = compose == Compose::Complete ? -1 : TileMosaic::kFrameMs;
    if (!withLayers) {
        // Ground revision 0 belongs to pictures without layers. The layers' own revision starts at
        // 1 and only goes up, so the two kinds are never taken for each other.
        m_mosaic.draw(painter, cam, m_sources, tileRevision(), 0, {}, budget);
        return;
    }
    // Layers draw in two passes: their ground parts through this callback on the mosaic's canvas,
    // the rest straight onto the picture afterwards. What the second pass draws therefore lies
    // above the ground parts of every layer.
    m_mosaic.draw(
        painter, cam, m_sources, tileRevision(), m_groundRevision,
        [&layers](QPainter &p, const GroundCanvas &canvas) {
            for (const VectorLayer *layer : layers)
                layer->drawGround(p, canvas);
        },
        budget);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const VectorLayer *layer : layers)
        layer->draw(painter, cam);
}

// Multiplying before adding makes the position of a source count: revisions 1 and 2 give 1000005,
// while 2 and 1 give 2000007. A plain sum would be 3 both times and hide the change. Overflow just
// wraps round.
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
    // Composes every cell in this call, but does not wait for tiles that are still being fetched.
    render(painter, camera());
    return image;
}

QString MapView::exportJpeg()
{
    const QImage image = exportImage();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A map without a size gives a null image; that and a failed encoding both end in an empty
    // string.
    if (image.isNull() || !image.save(&buffer, "JPEG", 90))
        return {};
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

// A layer found by its name keeps the order it has; the order passed here then has no effect.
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
    // Another layer of the same name is removed and deleted, which keeps names unique for
    // findLayer.
    removeLayer(layer->name());
    // Layers are returned to QML from invokable methods, and this keeps the JavaScript garbage
    // collector from taking them over; the map owns them as their parent.
    QJSEngine::setObjectOwnership(layer, QJSEngine::CppOwnership);
    layer->setParent(this);
    layer->attach(this);
    m_layers.append(layer);
    connect(layer, &VectorLayer::changed, this, &MapView::layerChanged);
    // Only raises the counter that render passes to the mosaic; this connection asks for no frame
    // itself.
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
    // Has to come first, while the geometry and its layer are still there to compare and the
    // window can be hidden.
    if (m_infoGeometry && m_infoGeometry->layer() == l)
        closeInfoWindow();
    m_layers.removeOne(l);
    // The layer lives on until the event loop deletes it. Disconnecting and detaching it now keeps
    // it from acting on the map in between, and the late deletion allows a call from one of the
    // layer's own signals.
    disconnect(l, nullptr, this, nullptr);
    l->attach(nullptr);
    l->deleteLater();
    ++m_groundRevision;
    contentChanged();
}

QList<VectorLayer *> MapView::layersByOrder() const
{
    QList<VectorLayer *> sorted = m_layers;
    // The stable sort leaves layers of equal order as they were added, so the later one is drawn
    // on top.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VectorLayer *a, const VectorLayer *b) { return a->order() < b->order(); });
    return sorted;
}

void MapView::openInfoWindow(Geometry *geometry)
{
    if (!geometry || !geometry->infoWindow())
        return;
    // Opening the same geometry's window again does not hide it, it only places it anew.
    if (m_infoGeometry != geometry)
        closeInfoWindow();
    m_infoGeometry = geometry;
    QQuickItem *item = geometry->infoWindow();
    // As a child of the map the window takes its position in map coordinates, which is what
    // placeInfoWindow sets.
    item->setParentItem(this);
    item->setZ(1000);
    placeInfoWindow();
}

// The window is only hidden; the item stays with its geometry and can be opened again.
void MapView::closeInfoWindow()
{
    if (m_infoGeometry && m_infoGeometry->infoWindow())
        m_infoGeometry->infoWindow()->setVisible(false);
    m_infoGeometry = nullptr;
}

void MapView::setInfoWindowTop(double top)
{
    if (top == m_infoWindowTop)
        return;
    m_infoWindowTop = top;
    emit infoWindowTopChanged();
    placeInfoWindow();
}

// The window stands above its geometry's anchor, centred on it, and is pushed back inside the
// map (below the top band) where that would leave it.
void MapView::placeInfoWindow()
{
    if (!m_infoGeometry || !m_infoGeometry->infoWindow())
        return;
    QQuickItem *item = m_infoGeometry->infoWindow();
    QPointF at;
    const auto anchor = m_infoGeometry->anchor();
    const bool shown = anchor && m_infoGeometry->isVisible() && camera().toScreen(*anchor, &at);
    if (shown) {
        constexpr double margin = 8;
        // In a map 400 wide, a window 200 wide with its anchor at 50 would start at -50 and is
        // moved to 8. The inner max matters when the window is wider than the map: std::clamp
        // needs an upper bound that is not below the lower one.
        const double x = std::clamp(at.x() - item->width() / 2, margin, std::max(margin, width() - item->width() - margin));
        const double top = std::max(margin, m_infoWindowTop);
        // The window's lower edge stands 12 pixels above the anchor. aimPointer tests for the same
        // distance, so both numbers have to change together.
        const double y = std::clamp(at.y() - item->height() - 12, top, std::max(top, height() - item->height() - margin));
        item->setPosition(QPointF(x, y));
        // Reads the item's position, so it has to follow setPosition.
        aimPointer(item, at);
    }
    item->setVisible(shown);
}

// A window with a pointer (pointerX, pointerShown) points it at its anchor when it stands right
// above it, and shows none when it was pushed or left away from it.
void MapView::aimPointer(QQuickItem *item, QPointF anchor)
{
    // The two properties are optional: a window that lacks either one is left as it is.
    const QMetaObject *meta = item->metaObject();
    if (meta->indexOfProperty("pointerX") < 0 || meta->indexOfProperty("pointerShown") < 0)
        return;
    const double x = anchor.x() - item->x();
    // Half a pixel of tolerance absorbs rounding in the position.
    const bool above = std::abs(anchor.y() - (item->y() + item->height() + 12)) < 0.5;
    item->setProperty("pointerX", x);
    // The pointer stays 24 pixels away from the window's left and right edges and is hidden when
    // the anchor lies beyond that.
    item->setProperty("pointerShown", above && x >= 24 && x <= item->width() - 24);
}

void MapView::keepInfoWindow()
{
    if (!m_infoGeometry || !m_infoGeometry->infoWindow())
        return;
    QQuickItem *item = m_infoGeometry->infoWindow();
    const auto anchor = m_infoGeometry->anchor();
    QPointF at;
    // A full placement runs only if the window is hidden or has to be; otherwise only the pointer
    // follows the anchor.
    const bool standing = item->isVisible() && anchor && m_infoGeometry->isVisible() && camera().toScreen(*anchor, &at);
    if (!standing)
        placeInfoWindow();
    else
        aimPointer(item, at);
}

void MapView::setRegistry(NamedObjectRegistry *registry)
{
    if (m_registry == registry)
        return;
    m_registry = registry;
    emit registryChanged();
    // The tiles may have finished before the registry arrived, and then no later event need come
    // to publish the map.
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
    // When nothing has to be fetched no tileFinished will follow, so the check is made here as
    // well.
    checkBaseLoaded();
}

// Loaded means that no source is fetching, not that every tile arrived. The signal and the
// publishing have a flag each because the registry may come later than the tiles; each happens
// once.
void MapView::checkBaseLoaded()
{
    if (m_view.size.isEmpty() || !m_services)
        return;
    const bool fetching = std::any_of(m_sources.cbegin(), m_sources.cend(),
                                      [](const TileSource *s) { return s->isFetching(); });
    if (fetching)
        return;
    if (!m_baseLoaded) {
        // Set before the signal, so slots already see the base layer as loaded and a nested call
        // does not signal again.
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
    // Painting on an image that is shared would first copy its old pixels. Since render covers the
    // whole area, a new image does without that copy.
    if (m_frame.size() != size)
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
    else if (!m_frame.isDetached())
        m_frame = QImage(size, QImage::Format_ARGB32_Premultiplied); // the last one is still on screen
    QPainter painter(&m_frame);
    // Without a clock nothing would ask for the frames that finish the tiles: compose them all.
    Clock *clock = this->clock();
    render(painter, camera(), true, clock ? Compose::Incremental : Compose::Complete);
    // Known only after render has spent its budget. Going through the timer instead of calling
    // redraw here returns to the event loop first, so input is handled between the partial frames.
    if (clock && isComposing())
        m_nextFrame = clock->after(0, [this] { redraw(); });
}

QSGNode *MapView::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // Sharing the image here is what makes isDetached() false in updatePolish, which then draws
    // the next frame into a new one.
    m_shownFrame = m_frame; // the GUI thread waits while this runs
    return QQuickPaintedItem::updatePaintNode(node, data);
}

// May run on the render thread, so it uses nothing but m_shownFrame, which changes only during the
// synchronisation.
void MapView::paint(QPainter *painter)
{
    painter->drawImage(QPointF(0, 0), m_shownFrame);
}

void MapView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A change of position alone leaves the view as it is.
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
    // Goes from the topmost layer down, the reverse of the drawing order, so a click meets what
    // the user sees on top.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        if (Geometry *g = (*it)->hit(screen, cam))
            return g;
    return nullptr;
}

// Shifts the centre by the gap between the wanted ground and the ground now under the point: with
// 0.52 wanted and 0.50 there, the centre moves by 0.02. Does nothing if the screen point meets no
// ground.
void MapView::moveGroundTo(geo::LngLat ground, QPointF screen)
{
    const auto now = camera().toLngLat(screen);
    if (!now)
        return;
    const geo::Vec2 g = MapCamera::toUnit(ground), n = MapCamera::toUnit(*now), c = MapCamera::toUnit(m_view.center);
    setCenter(MapCamera::fromUnit({c.x + g.x - n.x, c.y + g.y - n.y}));
}

void MapView::pointerPress(QPointF pos, bool turn)
{
    m_animation.cancel();
    m_pressPos = m_lastPos = pos;
    m_moved = false;
    if (m_infoGeometry) {
        QQuickItem *item = m_infoGeometry->infoWindow();
        if (!item || !item->contains(item->mapFromItem(this, pos)))
            closeInfoWindow(); // a click elsewhere closes it
    }
    m_pressed = nullptr;
    if (turn) {
        m_drag = Drag::Turn;
    } else {
        m_pressed = geometryAt(pos);
        // A geometry that cannot be dragged is still kept in m_pressed, so it can be clicked while
        // a drag that starts on it pans the map.
        m_drag = m_pressed && m_pressed->isDraggable() ? Drag::Geometry : Drag::Pan;
    }
}

void MapView::pointerMove(QPointF pos)
{
    // m_lastPos stays at the press until the threshold is passed, so the first real step covers
    // the whole distance. After that small steps count too, even back at the starting point.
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
            // The ground points are in pixels at the current scale, and dividing by it gives unit
            // coordinates. The centre moves against the pointer, so the ground goes with it.
            const QPointF d = (*from - *to) / cam.scale();
            setCenter(MapCamera::fromUnit({c.x + d.x(), c.y + d.y()}));
        }
        break;
    case Drag::Turn: {
        const QPointF d = pos - m_lastPos;
        ViewTarget t;
        // Dragging 10 pixels to the right lowers the bearing by 4 degrees; dragging 10 pixels up
        // raises the pitch by 4. With rotation disabled the pitch still changes.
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
    // Moves on even when a position met no ground, so the map does not jump once the pointer is
    // over ground again.
    m_lastPos = pos;
}

void MapView::pointerRelease()
{
    // A press without movement is a click, and a finished geometry drag reports where the anchor
    // ended. A pan that began on a geometry reports nothing.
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
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    pointerPress(event->position(),
                 event->button() == Qt::RightButton
                     || (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier)));
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    pointerMove(event->position());
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    pointerRelease();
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
    // A usual wheel notch is 120 units and zooms by half a level; finer devices give fractions of
    // that.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    // Keep the ground under the pointer in place.
    const QPointF pos = event->position();
    const auto before = camera().toLngLat(pos);
    setZoom(m_view.zoom + steps / 2);
    if (before)
        moveGroundTo(*before, pos);
    event->accept();
}

// Updates the finger positions, then the pair being followed. If the pair is unchanged the event
// moves the current gesture; if it changed, the old gesture is ended and the next one set up from
// the present positions.
void MapView::touchEvent(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        m_touches.clear();
        m_pressed = nullptr; // neither a click nor the end of a drag
    } else {
        for (const QEventPoint &p : event->points()) {
            if (p.state() == QEventPoint::Released)
                m_touches.remove(p.id());
            else
                m_touches.insert(p.id(), p.position());
        }
    }
    // The gesture follows the first two fingers down; more are ignored.
    QList<int> fingers = m_fingers;
    // A finger that stays down keeps its place in the list, so the two do not swap roles; free
    // places are filled by ascending point id.
    fingers.removeIf([this](int id) { return !m_touches.contains(id); });
    for (auto it = m_touches.cbegin(); it != m_touches.cend() && fingers.size() < 2; ++it)
        if (!fingers.contains(it.key()))
            fingers.append(it.key());
    const QList<int> before = std::exchange(m_fingers, fingers);
    const auto at = [this](int i) { return m_touches.value(m_fingers[i]); };

    if (fingers == before) {
        if (fingers.size() == 1)
            pointerMove(at(0));
        else if (fingers.size() == 2)
            twoFingerMove(at(0), at(1));
    } else {
        if (before.size() == 1) {
            if (!fingers.isEmpty() && !m_moved)
                m_pressed = nullptr; // a second finger makes it a gesture, not a click
            pointerRelease();
        }
        if (fingers.size() == 1 && before.isEmpty()) {
            pointerPress(at(0), false);
        } else if (fingers.size() == 1) {
            // One finger left after a gesture goes on panning.
            m_animation.cancel();
            m_drag = Drag::Pan;
            m_pressed = nullptr;
            m_pressPos = m_lastPos = at(0);
            // Skips the click threshold, so panning goes on at once and letting go is not a click.
            m_moved = true;
        } else if (fingers.size() == 2) {
            m_animation.cancel();
            m_twoStart[0] = m_twoLast[0] = at(0);
            m_twoStart[1] = m_twoLast[1] = at(1);
            m_twoMode = TwoFingers::Undecided;
        }
    }
    event->accept();
}

// Decided once per gesture: both fingers moving up or down together tilt; anything else
// pinches (zoom by the spread, turn by the twist, the ground under the fingers' centre follows it).
void MapView::twoFingerMove(QPointF a, QPointF b)
{
    if (m_twoMode == TwoFingers::Undecided) {
        const QPointF da = a - m_twoStart[0], db = b - m_twoStart[1];
        if (std::max(da.manhattanLength(), db.manhattanLength()) < kTouchSlop)
            return;
        const double ya = std::abs(da.y()), yb = std::abs(db.y());
        const bool vertical = ya > std::abs(da.x()) && yb > std::abs(db.x());
        // Steps of (1, -10) and (2, -7) tilt: both are mainly vertical, go the same way, and 7 is
        // more than half of 10. Until this is decided m_twoLast stays put, so the movement so far
        // is then applied in one go.
        const bool together = da.y() * db.y() > 0 && std::min(ya, yb) > 0.5 * std::max(ya, yb);
        m_twoMode = vertical && together ? TwoFingers::Tilt : TwoFingers::Pinch;
    }
    const QLineF was(m_twoLast[0], m_twoLast[1]);
    const QLineF now(a, b);
    m_twoLast[0] = a;
    m_twoLast[1] = b;
    if (m_twoMode == TwoFingers::Tilt) {
        // The mean of both fingers' vertical steps: 10 pixels up raises the pitch by 4 degrees.
        const double dy = (now.p1().y() - was.p1().y() + now.p2().y() - was.p2().y()) / 2;
        setPitch(m_view.pitch - dy * kTurnDegreesPerPixel);
        return;
    }
    // Has to be read before setView, while the old view still tells what lay between the fingers.
    const auto ground = camera().toLngLat(was.center());
    ViewTarget t;
    // Doubling the distance between the fingers adds one zoom level, halving it takes one away.
    // Fingers on the same point have no ratio or angle, so zoom and bearing then stay.
    if (was.length() > 0 && now.length() > 0)
        t.zoom = m_view.zoom + std::log2(now.length() / was.length());
    // QLineF angles run counter-clockwise on the screen; a clockwise twist turns the map
    // clockwise, which brings a bearing further counter-clockwise to the top.
    if (m_rotationEnabled && was.length() > 0 && now.length() > 0)
        t.bearing = m_view.bearing + std::remainder(now.angle() - was.angle(), 360.0);
    setView(t);
    // Comes after the zoom and turn, which keep the view's centre in place and so move the ground
    // under the fingers.
    if (ground)
        moveGroundTo(*ground, now.center());
}

} // namespace pelmora
