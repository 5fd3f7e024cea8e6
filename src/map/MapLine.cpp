#include "map/MapLine.h"

#include "map/GroundPath.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>

namespace pelmora {

QList<geo::LngLat> positionsFromList(const QVariantList &list)
{
    QList<geo::LngLat> out;
    for (const QVariant &v : list) {
        if (v.metaType().id() == QMetaType::QPointF || v.metaType().id() == QMetaType::QPoint) {
            const QPointF p = v.toPointF();
            out.append({p.x(), p.y()});
        } else {
            const QVariantList pair = v.toList();
            if (pair.size() >= 2)
                out.append({pair[0].toDouble(), pair[1].toDouble()});
        }
    }
    return out;
}

QVariantList positionsToList(const QList<geo::LngLat> &positions)
{
    QVariantList out;
    for (const geo::LngLat &p : positions)
        out.append(QPointF(p.lng, p.lat));
    return out;
}

MapLine::MapLine(QString id, const QList<geo::LngLat> &path, LineStyle style, QObject *parent)
    : Geometry(std::move(id), parent), m_units(toUnits(path)), m_style(std::move(style))
{
}

QList<geo::LngLat> MapLine::path() const
{
    return fromUnits(m_units);
}

void MapLine::setPath(const QList<geo::LngLat> &path)
{
    m_units = toUnits(path);
    emit pathChanged();
    emit changed();
}

QVariantList MapLine::pathList() const
{
    return positionsToList(path());
}

void MapLine::setPathList(const QVariantList &path)
{
    setPath(positionsFromList(path));
}

void MapLine::setStyle(const LineStyle &style)
{
    m_style = style;
    emit changed();
}

void MapLine::restyle(const QVariantMap &s)
{
    LineStyle next = m_style;
    next.over.update(s, QString());
    next.under.update(s, QStringLiteral("under"));
    updateText(s, QStringLiteral("label"), &next.label);
    updateColor(s, QStringLiteral("labelColor"), &next.labelColor);
    updateColor(s, QStringLiteral("labelHalo"), &next.labelHalo);
    updateNumber(s, QStringLiteral("labelSize"), &next.labelSize);
    setStyle(next);
}

void MapLine::draw(QPainter &painter, const MapCamera &camera) const
{
    if (!isShown() || m_units.size() < 2)
        return;
    const QPainterPath screen = screenPath(camera, m_units, false);
    painter.setBrush(Qt::NoBrush);
    for (const Stroke *stroke : {&m_style.under, &m_style.over}) {
        if (stroke->isVisible()) {
            painter.setPen(stroke->pen());
            painter.drawPath(screen);
        }
    }
    if (!m_style.label.isEmpty())
        drawLabel(painter, screen);
}

// The label sits on the middle of the longest segment, turned along it and kept upright.
void MapLine::drawLabel(QPainter &painter, const QPainterPath &screen) const
{
    QLineF longest;
    QPointF previous;
    for (int i = 0; i < screen.elementCount(); ++i) {
        const QPainterPath::Element e = screen.elementAt(i);
        const QPointF p(e.x, e.y);
        if (!e.isMoveTo()) {
            const QLineF segment(previous, p);
            if (segment.length() > longest.length())
                longest = segment;
        }
        previous = p;
    }
    if (longest.length() < 1)
        return;
    double angle = -longest.angle(); // QLineF angles run counter-clockwise
    if (angle < -90 && angle >= -270)
        angle += 180;
    QFont font = painter.font();
    font.setPixelSize(std::max(1, qRound(m_style.labelSize)));
    QPainterPath text;
    text.addText(0, 0, font, m_style.label);
    text.translate(-text.boundingRect().center());
    painter.save();
    painter.translate(longest.center());
    painter.rotate(angle);
    painter.setPen(QPen(m_style.labelHalo, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(text);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style.labelColor);
    painter.drawPath(text);
    painter.restore();
}

bool MapLine::hit(QPointF screen, const MapCamera &camera) const
{
    if (!isShown() || m_units.size() < 2)
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(std::max({8.0, m_style.over.width, m_style.under.width}));
    return stroker.createStroke(screenPath(camera, m_units, false)).contains(screen);
}

std::optional<geo::LngLat> MapLine::anchor() const
{
    if (m_units.isEmpty())
        return std::nullopt;
    return MapCamera::fromUnit(m_units[m_units.size() / 2]);
}

void MapLine::translate(geo::Vec2 unitDelta)
{
    m_units = translated(m_units, unitDelta);
    emit pathChanged();
    emit changed();
}

} // namespace pelmora
