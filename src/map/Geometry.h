#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <optional>

#include "app/Clock.h"
#include "geo/LngLat.h"

class QPainter;

namespace pelmora {

class MapCamera;
class MapView;
struct GroundCanvas;
class VectorLayer;

// Something drawn on a vector layer: a marker, a line, a polygon or a circle. Positions are
// GCJ-02; a position that is not finite or out of range is ignored, never drawn at 0,0.
// Geometries can be shown and hidden, carry free attributes, be dragged (clicked and
// dragEnded), flash, and carry an information window: a QML item anchored to the geometry.
class Geometry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString geometryId READ id CONSTANT)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool draggable READ isDraggable WRITE setDraggable NOTIFY draggableChanged)
    Q_PROPERTY(QVariantMap attributes READ attributes WRITE setAttributes NOTIFY attributesChanged)
    Q_PROPERTY(QQuickItem *infoWindow READ infoWindow WRITE setInfoWindow NOTIFY infoWindowChanged)
public:
    explicit Geometry(QString id, QObject *parent = nullptr);
    ~Geometry() override;

    QString id() const { return m_id; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    Q_INVOKABLE void show() { setVisible(true); }
    Q_INVOKABLE void hide() { setVisible(false); }
    // Visible and not in the dark half of a flash.
    bool isShown() const { return m_visible && !m_flashDark; }

    bool isDraggable() const { return m_draggable; }
    void setDraggable(bool draggable);

    QVariantMap attributes() const { return m_attributes; }
    void setAttributes(const QVariantMap &attributes);
    Q_INVOKABLE QVariant attribute(const QString &key) const { return m_attributes.value(key); }
    Q_INVOKABLE void setAttribute(const QString &key, const QVariant &value);

    // Blinks times times, interval ms dark then interval ms lit; needs the layer on a map.
    Q_INVOKABLE void flash(int times, int intervalMs);

    // The content item of the information window (owned by the caller, shown by the map).
    QQuickItem *infoWindow() const { return m_infoWindow; }
    void setInfoWindow(QQuickItem *item);
    Q_INVOKABLE void openInfoWindow();
    Q_INVOKABLE void closeInfoWindow();

    // Changes the drawing style; the keys each kind understands are listed with its class.
    Q_INVOKABLE virtual void restyle(const QVariantMap &style) = 0;
    // Takes the geometry off its layer and deletes it later.
    Q_INVOKABLE void remove();

    VectorLayer *layer() const;
    MapView *map() const;

    // Lines and areas draw on the ground canvas (under every marker), markers and labels on the
    // screen. Picking is in screen pixels of the given view.
    virtual bool drawsOnGround() const { return false; }
    virtual void drawGround(QPainter &, const GroundCanvas &) const {}
    virtual void draw(QPainter &, const MapCamera &) const {}
    virtual bool hit(QPointF screen, const MapCamera &camera) const = 0;
    // Where the information window points to; none while the geometry has no position.
    virtual std::optional<geo::LngLat> anchor() const = 0;
    // Moves the geometry by a difference of unit coordinates (see MapCamera), for dragging.
    virtual void translate(geo::Vec2 unitDelta) = 0;

signals:
    // Anything drawn changed.
    void changed();
    void visibleChanged();
    void draggableChanged();
    void attributesChanged();
    void infoWindowChanged();
    void clicked();
    // The end of a drag, with the anchor's new position (lng, lat).
    void dragEnded(QPointF position);

private:
    QString m_id;
    bool m_visible = true;
    bool m_draggable = false;
    bool m_flashDark = false;
    int m_flashSteps = 0;
    TimerHandle m_flashTimer;
    QVariantMap m_attributes;
    QPointer<QQuickItem> m_infoWindow;
};

} // namespace pelmora
