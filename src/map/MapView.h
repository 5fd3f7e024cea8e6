#pragma once

#include <QImage>
#include <QMap>
#include <QPointer>
#include <QQuickPaintedItem>
#include <optional>

#include "app/Clock.h"
#include "map/Geometry.h"
#include "map/MapCamera.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "map/TileMosaic.h"

namespace pelmora {

class Geometry;

class TileSource;
class VectorLayer;

// A change of view: members left empty keep their current value.
struct ViewTarget {
    std::optional<geo::LngLat> center;
    std::optional<double> zoom;
    std::optional<double> bearing;
    std::optional<double> pitch;
};

// The map: Web Mercator tiles of the tile service (imagery "tile1" under the road and label
// overlay "tile2", together the base layer) with vector layers over them, seen from a centre,
// zoom, bearing and pitch. Left drag pans, right drag (or Ctrl + left drag) rotates and tilts,
// the wheel zooms, and a double click only reports "dblclick". By touch, one finger pans like
// the mouse; two fingers pinch to zoom and twist to rotate about their centre, or tilt when both
// move up or down together. After the base layer has loaded for the first time the map
// publishes itself as "map" in the registry.
// Its clock, network access, tile cache folder and tile service come from the services, set
// once before use: until then nothing is fetched and view changes are not animated.
class MapView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QPointF center READ centerPoint WRITE setCenterPoint NOTIFY viewChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY viewChanged)
    Q_PROPERTY(double bearing READ bearing WRITE setBearing NOTIFY viewChanged)
    Q_PROPERTY(double pitch READ pitch WRITE setPitch NOTIFY viewChanged)
    Q_PROPERTY(bool rotationEnabled READ isRotationEnabled WRITE setRotationEnabled NOTIFY rotationEnabledChanged)
    // The band at the map's top that screens draw bars over: info windows stay below it.
    Q_PROPERTY(double infoWindowTop READ infoWindowTop WRITE setInfoWindowTop NOTIFY infoWindowTopChanged)
    Q_PROPERTY(pelmora::MapServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(pelmora::NamedObjectRegistry *registry READ registry WRITE setRegistry NOTIFY registryChanged)
    Q_PROPERTY(bool baseLayerLoaded READ isBaseLayerLoaded NOTIFY baselayerload)
public:
    static constexpr double kMinZoom = 4;
    static constexpr double kMaxZoom = 22;
    static constexpr double kMaxPitch = 86;
    static constexpr geo::LngLat kInitialCenter{118.85221457, 32.07473843};
    static constexpr double kInitialZoom = 18;
    static constexpr int kZoomStepMs = 250;

    explicit MapView(QQuickItem *parent = nullptr);
    ~MapView() override;

    MapServices *services() const { return m_services; }
    // Takes effect once; later changes are refused.
    void setServices(MapServices *services);
    // The services' clock; null until they are set.
    Clock *clock() const { return m_services ? &m_services->clock() : nullptr; }

    ViewState view() const { return m_view; }
    // Values are clamped to the map's limits; an undrawable centre is ignored.
    void setView(const ViewTarget &target);
    geo::LngLat center() const { return m_view.center; }
    void setCenter(geo::LngLat center) { setView({center, {}, {}, {}}); }
    QPointF centerPoint() const { return {m_view.center.lng, m_view.center.lat}; }
    void setCenterPoint(QPointF p) { setCenter({p.x(), p.y()}); }
    double zoom() const { return m_view.zoom; }
    void setZoom(double zoom) { setView({{}, zoom, {}, {}}); }
    double bearing() const { return m_view.bearing; }
    void setBearing(double bearing) { setView({{}, {}, bearing, {}}); }
    double pitch() const { return m_view.pitch; }
    void setPitch(double pitch) { setView({{}, {}, {}, pitch}); }

    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    // Animated change of view; the bearing turns the short way round. 0 ms (or no clock yet) jumps.
    void animateTo(const ViewTarget &target, int durationMs);
    // QML form: {zoom, pitch, bearing, center: Qt.point(lng, lat), duration}.
    Q_INVOKABLE void animateTo(const QVariantMap &target);
    bool isAnimating() const { return m_animation.active(); }

    bool isRotationEnabled() const { return m_rotationEnabled; }
    void setRotationEnabled(bool enabled);
    double infoWindowTop() const { return m_infoWindowTop; }
    void setInfoWindowTop(double top);
    Q_INVOKABLE void enableRotate() { setRotationEnabled(true); }
    Q_INVOKABLE void disableRotate() { setRotationEnabled(false); }

    // Web Mercator metres of a position (x = longitude, y = latitude) and back.
    Q_INVOKABLE QPointF project(QPointF lngLat) const;
    Q_INVOKABLE QPointF unproject(QPointF metres) const;
    // Screen point of a position and the position under a screen point (invalid when none).
    Q_INVOKABLE QPointF toScreen(QPointF lngLat) const;
    Q_INVOKABLE QPointF coordinateAt(QPointF screen) const;

    // The current picture, flattened on an opaque background.
    QImage exportImage();
    // "data:image/jpeg;base64,..."
    Q_INVOKABLE QString exportJpeg();
    // Draws one frame of the given view: tiles, then the visible layers by order. Complete
    // composes every tile cell now; Incremental composes a frame's budget of them and leaves the
    // rest to the following frames (see isComposing).
    enum class Compose { Complete, Incremental };
    void render(QPainter &painter, const MapCamera &camera, bool withLayers = true,
                Compose compose = Compose::Complete);
    // Tile cells still wait to be composed; the map asks for more frames until they are done.
    bool isComposing() const { return m_mosaic.isComposing(); }
    // How incremental frames measure their work (tests make it step).
    void setWorkClock(TileMosaic::WorkClock clock) { m_mosaic.setWorkClock(std::move(clock)); }

    // Layers by name. createLayer returns the existing layer of that name, if any.
    Q_INVOKABLE pelmora::VectorLayer *createLayer(const QString &name, int order = 0, bool ignoreHeights = true);
    void addLayer(VectorLayer *layer);
    // Named findLayer, not layer: QQuickItem already has a "layer" property.
    Q_INVOKABLE pelmora::VectorLayer *findLayer(const QString &name) const;
    Q_INVOKABLE void removeLayer(const QString &name);
    QList<VectorLayer *> layers() const { return m_layers; }

    void openInfoWindow(Geometry *geometry);
    Q_INVOKABLE void closeInfoWindow();
    Geometry *openedInfoWindow() const { return m_infoGeometry; }

    NamedObjectRegistry *registry() const { return m_registry; }
    void setRegistry(NamedObjectRegistry *registry);
    bool isBaseLayerLoaded() const { return m_baseLoaded; }
    QList<TileSource *> tileSources() const { return m_sources; }

    // Asks for the tiles of the current view (also done before each frame).
    void loadTiles();

    void paint(QPainter *painter) override;

signals:
    void viewChanged();
    // The map was turned: the new bearing.
    void rotate(double bearing);
    // A double click, with the position under it (x = longitude, y = latitude).
    void dblclick(QPointF position);
    // The base layer finished loading the tiles in view.
    void baselayerload();
    void rotationEnabledChanged();
    void infoWindowTopChanged();
    void servicesChanged();
    void registryChanged();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void touchEvent(QTouchEvent *event) override;

private:
    enum class Drag { None, Pan, Turn, Geometry };
    enum class TwoFingers { Undecided, Pinch, Tilt };

    MapCamera camera() const { return MapCamera(m_view); }
    void viewUpdated(const ViewState &before);
    void contentChanged();
    void layerChanged();
    void checkBaseLoaded();
    void redraw();
    quint64 tileRevision() const;
    // Places the open info window above its anchor, kept inside the map below infoWindowTop.
    void placeInfoWindow();
    // Shows or hides the open info window as its geometry shows, leaving it where it stands.
    void keepInfoWindow();
    void aimPointer(QQuickItem *item, QPointF anchor);
    Geometry *geometryAt(QPointF screen) const;
    QList<VectorLayer *> layersByOrder() const;
    // Moves the view so that the ground position appears at the screen point.
    void moveGroundTo(geo::LngLat ground, QPointF screen);

    // One pointer (the mouse, or one finger) pressing, moving and letting go.
    void pointerPress(QPointF pos, bool turn);
    void pointerMove(QPointF pos);
    void pointerRelease();
    // Two fingers, from their last positions to these.
    void twoFingerMove(QPointF a, QPointF b);

    QPointer<MapServices> m_services;
    QList<TileSource *> m_sources;
    TileMosaic m_mosaic;
    QPointer<NamedObjectRegistry> m_registry;
    bool m_baseLoaded = false;
    bool m_published = false;

    ViewState m_view;
    bool m_rotationEnabled = true;
    double m_infoWindowTop = 0;
    TimerHandle m_animation;
    TimerHandle m_nextFrame; // a frame to compose more of the tiles

    QList<VectorLayer *> m_layers;
    quint64 m_groundRevision = 1;
    QPointer<Geometry> m_infoGeometry;

    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    QPointF m_lastPos;
    bool m_moved = false;
    QPointer<Geometry> m_pressed;

    QMap<int, QPointF> m_touches; // fingers down, by point id
    QList<int> m_fingers;          // the (at most two) fingers the gesture follows
    QPointF m_twoStart[2];
    QPointF m_twoLast[2];
    TwoFingers m_twoMode = TwoFingers::Undecided;

    QImage m_frame;      // drawn on the GUI thread before each frame
    QImage m_shownFrame; // handed to paint() during the synchronisation
};

} // namespace pelmora
