/*
 * Keeps an ordered list of geometries and turns their changes into the layer's two signals. The
 * typed add methods build a geometry, style it in adopt() and hand it to add(), which takes it
 * over and forwards its changes; remove() undoes this. Drawing walks the list forwards and hit()
 * backwards, so the last one added is on top for both. A hidden layer draws nothing and cannot be
 * hit.
 */
#include "map/VectorLayer.h"

#include "map/MapCircle.h"
#include "map/MapLine.h"
#include "map/MapMarker.h"
#include "map/MapPolygon.h"
#include "map/MapView.h"

#include <QJSEngine>

namespace pelmora {

VectorLayer::VectorLayer(QString name, int order, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_order(order)
{
}

void VectorLayer::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    allChanged();
}

void VectorLayer::allChanged()
{
    emit groundChanged();
    emit changed();
}

void VectorLayer::add(Geometry *geometry)
{
    if (!geometry || m_geometries.contains(geometry))
        return;
    // Ids stay unique in the list because the present holder of the id leaves first; it is deleted
    // later, so pointers to it must not be kept.
    if (Geometry *old = this->geometry(geometry->id()))
        remove(old);
    // The script engine must not collect the geometry, even after remove() takes its parent away
    // and it waits for deleteLater().
    QJSEngine::setObjectOwnership(geometry, QJSEngine::CppOwnership);
    geometry->setParent(this);
    m_geometries.append(geometry);
    connect(geometry, &Geometry::changed, this, [this, geometry] {
        if (geometry->drawsOnGround())
            emit groundChanged();
        emit changed();
    });
    allChanged();
}

template <typename T> T *VectorLayer::adopt(T *geometry, const QVariantMap &style)
{
    // Styled before add() connects the signal, so a new geometry is announced once, by
    // allChanged(), and not already for its style.
    if (!style.isEmpty())
        geometry->restyle(style);
    add(geometry);
    return geometry;
}

MapMarker *VectorLayer::addMarker(const QString &id, QPointF position, const QVariantMap &style)
{
    return adopt(new MapMarker(id, {position.x(), position.y()}), style);
}

MapLine *VectorLayer::addLine(const QString &id, const QVariantList &path, const QVariantMap &style)
{
    return adopt(new MapLine(id, positionsFromList(path)), style);
}

MapPolygon *VectorLayer::addPolygon(const QString &id, const QVariantList &outer, const QVariantList &hole,
                                    const QVariantMap &style)
{
    return adopt(new MapPolygon(id, positionsFromList(outer), positionsFromList(hole)), style);
}

MapCircle *VectorLayer::addCircle(const QString &id, QPointF center, double radiusMetres, const QVariantMap &style)
{
    return adopt(new MapCircle(id, {center.x(), center.y()}, radiusMetres), style);
}

Geometry *VectorLayer::geometry(const QString &id) const
{
    for (Geometry *g : m_geometries)
        if (g->id() == id)
            return g;
    return nullptr;
}

QList<QObject *> VectorLayer::geometryList() const
{
    return {m_geometries.cbegin(), m_geometries.cend()};
}

void VectorLayer::remove(Geometry *geometry)
{
    if (!geometry || !m_geometries.removeOne(geometry))
        return;
    geometry->closeInfoWindow();
    // Cut off before hide(), so whatever hiding emits does not reach the layer; allChanged()
    // reports the removal once the list no longer holds it.
    disconnect(geometry, nullptr, this, nullptr);
    geometry->hide();
    geometry->setParent(nullptr);
    geometry->deleteLater(); // QML may still hold it during this event
    allChanged();
}

void VectorLayer::removeById(const QString &id)
{
    remove(geometry(id));
}

void VectorLayer::clear()
{
    // remove() takes entries out of m_geometries, so the loop needs its own copy. Three geometries
    // give three rounds of signals.
    const auto all = m_geometries;
    for (Geometry *g : all)
        remove(g);
}

void VectorLayer::drawGround(QPainter &painter, const GroundCanvas &canvas) const
{
    if (!m_visible)
        return;
    for (const Geometry *g : m_geometries)
        if (g->drawsOnGround())
            g->drawGround(painter, canvas);
}

void VectorLayer::draw(QPainter &painter, const MapCamera &camera) const
{
    if (!m_visible)
        return;
    for (const Geometry *g : m_geometries)
        g->draw(painter, camera);
}

Geometry *VectorLayer::hit(QPointF screen, const MapCamera &camera) const
{
    if (!m_visible)
        return nullptr;
    for (auto it = m_geometries.crbegin(); it != m_geometries.crend(); ++it)
        if ((*it)->hit(screen, camera))
            return *it;
    return nullptr;
}

} // namespace pelmora
