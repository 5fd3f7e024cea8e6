/*
 * Draws and hit-tests a polygon whose outer ring and optional hole are kept in unit coordinates.
 * The ground drawing and the screen path are built alike, as one path of both rings filled by the
 * odd-even rule, so what is picked matches what is seen. Setters and translate() clear the kept
 * ground drawing before they emit, since it was made from the old rings or style. The area style
 * here also serves the circle.
 */
#include "map/MapPolygon.h"

#include "map/GroundCanvas.h"
#include "map/GroundPath.h"
#include "map/MapLine.h"

#include <QPainter>

namespace pelmora {

void AreaStyle::update(const QVariantMap &style)
{
    updateColor(style, QStringLiteral("fill"), &fill);
    stroke.update(style, QStringLiteral("stroke"));
}

void AreaStyle::draw(QPainter &painter, const GroundCanvas &canvas, GroundArt &art,
                     const GroundArt::PathBuilder &build) const
{
    QList<QPen> pens;
    if (stroke.isVisible())
        pens.append(stroke.pen(canvas.widthScale));
    // A fully transparent fill becomes no brush, and an invisible outline adds no pen.
    art.draw(painter, canvas, build, fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush), pens);
}

MapPolygon::MapPolygon(QString id, const QList<geo::LngLat> &outer, const QList<geo::LngLat> &hole, AreaStyle style,
                       QObject *parent)
    : Geometry(std::move(id), parent), m_outer(toUnits(outer)), m_hole(toUnits(hole)), m_style(std::move(style))
{
}

void MapPolygon::setRings(const QList<geo::LngLat> &outer, const QList<geo::LngLat> &hole)
{
    m_outer = toUnits(outer);
    m_hole = toUnits(hole);
    m_ground.clear();
    emit shapeChanged();
    emit changed();
}

QVariantList MapPolygon::outerList() const
{
    return positionsToList(fromUnits(m_outer));
}

void MapPolygon::setOuterList(const QVariantList &outer)
{
    // setRings() replaces both rings, so the one that is not being set is converted back to
    // positions and passed along unchanged. setHoleList() does the same for the outer ring.
    setRings(positionsFromList(outer), fromUnits(m_hole));
}

QVariantList MapPolygon::holeList() const
{
    return positionsToList(fromUnits(m_hole));
}

void MapPolygon::setHoleList(const QVariantList &hole)
{
    setRings(fromUnits(m_outer), positionsFromList(hole));
}

void MapPolygon::setStyle(const AreaStyle &style)
{
    m_style = style;
    m_ground.clear();
    emit changed();
}

void MapPolygon::restyle(const QVariantMap &style)
{
    AreaStyle next = m_style;
    next.update(style);
    setStyle(next);
}

QPainterPath MapPolygon::screen(const MapCamera &camera) const
{
    QPainterPath path = screenPath(camera, m_outer, true);
    if (m_hole.size() >= 3)
        path.addPath(screenPath(camera, m_hole, true));
    // A point in the hole lies within two rings, an even number, and so counts as outside,
    // whichever way the rings run.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void MapPolygon::drawGround(QPainter &painter, const GroundCanvas &canvas) const
{
    if (!isShown() || m_outer.size() < 3)
        return;
    // The builder gets the canvas as an argument and must give the same rings and fill rule as
    // screen(). A hole of fewer than three points is left out in both.
    m_style.draw(painter, canvas, m_ground, [this](const GroundCanvas &c) {
        QPainterPath path = c.path(m_outer, true);
        if (m_hole.size() >= 3)
            path.addPath(c.path(m_hole, true));
        path.setFillRule(Qt::OddEvenFill);
        return path;
    });
}

bool MapPolygon::hit(QPointF point, const MapCamera &camera) const
{
    return isShown() && m_outer.size() >= 3 && screen(camera).contains(point);
}

std::optional<geo::LngLat> MapPolygon::anchor() const
{
    if (m_outer.isEmpty())
        return std::nullopt;
    // The anchor is the average of the corners, not the centre of the area: (0, 0), (4, 0), (4, 2)
    // and (0, 2) give (2, 1). Corners crowded on one side pull it that way.
    geo::Vec2 sum;
    for (const geo::Vec2 &p : m_outer)
        sum = {sum.x + p.x, sum.y + p.y};
    return MapCamera::fromUnit({sum.x / m_outer.size(), sum.y / m_outer.size()});
}

void MapPolygon::translate(geo::Vec2 unitDelta)
{
    m_outer = translated(m_outer, unitDelta);
    m_hole = translated(m_hole, unitDelta);
    m_ground.clear();
    emit shapeChanged();
    emit changed();
}

} // namespace pelmora
