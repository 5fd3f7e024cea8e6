/*
 * Holds the state that all drawn shapes share and announces its changes. What alters the picture,
 * visibility and flashing, also emits changed(); dragging and attributes have only their own
 * signals. The layer is the QObject parent and the map is reached through it, so flashing and
 * information windows do nothing for a geometry that is on no map.
 */
#include "map/Geometry.h"

#include "map/MapView.h"
#include "map/VectorLayer.h"

namespace pelmora {

Geometry::Geometry(QString id, QObject *parent) : QObject(parent), m_id(std::move(id)) {}

Geometry::~Geometry()
{
    // The view must not keep a window open for a geometry that is going away.
    if (MapView *view = map(); view && view->openedInfoWindow() == this)
        view->closeInfoWindow();
}

void Geometry::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
    emit changed();
}

void Geometry::setDraggable(bool draggable)
{
    if (m_draggable == draggable)
        return;
    m_draggable = draggable;
    emit draggableChanged();
}

void Geometry::setAttributes(const QVariantMap &attributes)
{
    if (m_attributes == attributes)
        return;
    m_attributes = attributes;
    emit attributesChanged();
}

void Geometry::setAttribute(const QString &key, const QVariant &value)
{
    QVariantMap next = m_attributes;
    next.insert(key, value);
    // Goes through setAttributes() so that writing an equal value emits nothing.
    setAttributes(next);
}

void Geometry::flash(int times, int intervalMs)
{
    MapView *view = map();
    Clock *clock = view ? view->clock() : nullptr;
    // A new flash replaces a running one, and a call with zero times or interval just stops it and
    // leaves the geometry lit.
    m_flashTimer.cancel();
    m_flashDark = false;
    if (!clock || times <= 0 || intervalMs <= 0) {
        emit changed();
        return;
    }
    m_flashSteps = 2 * times;
    m_flashDark = true;
    emit changed();
    m_flashTimer = clock->every(intervalMs, [this] {
        m_flashDark = !m_flashDark;
        // The first dark phase starts without a tick, so 2 * times - 1 ticks are enough. With
        // times = 2 the count runs 4, 3, 2, 1 and the phases are dark, lit, dark, lit; the timer
        // stops at 1.
        if (--m_flashSteps <= 1) {
            m_flashDark = false;
            m_flashTimer.cancel();
        }
        emit changed();
    });
}

void Geometry::setInfoWindow(QQuickItem *item)
{
    if (m_infoWindow == item)
        return;
    // Closed while the old item is still set; the new one is not opened by itself.
    closeInfoWindow();
    m_infoWindow = item;
    emit infoWindowChanged();
}

void Geometry::openInfoWindow()
{
    if (MapView *view = map(); view && m_infoWindow)
        view->openInfoWindow(this);
}

void Geometry::closeInfoWindow()
{
    if (MapView *view = map(); view && view->openedInfoWindow() == this)
        view->closeInfoWindow();
}

void Geometry::remove()
{
    if (VectorLayer *l = layer())
        l->remove(this);
}

VectorLayer *Geometry::layer() const
{
    return qobject_cast<VectorLayer *>(parent());
}

MapView *Geometry::map() const
{
    VectorLayer *l = layer();
    return l ? l->map() : nullptr;
}

} // namespace pelmora
