/*
 * Draws a line through points kept in unit coordinates, in two passes that use different
 * coordinates. The strokes go onto the ground canvas through a kept drawing, which has to be
 * cleared whenever points or style change. The label is rendered to an image when the style is
 * set, and draw() then places that image on the screen at the current camera. Lists from QML are
 * turned into positions first and enter by the same setPath() as C++ callers use.
 */
#include "map/MapLine.h"

#include "map/GroundCanvas.h"
#include "map/GroundPath.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>
#include <cmath>

namespace pelmora {

QList<geo::LngLat> positionsFromList(const QVariantList &list)
{
    QList<geo::LngLat> out;
    for (const QVariant &v : list) {
        // Points arrive as QPointF or QPoint values, and anything else is read as a [lng, lat]
        // list. An element with fewer than two entries is skipped, and entries past the second are
        // ignored.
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
    renderLabel();
}

QList<geo::LngLat> MapLine::path() const
{
    return fromUnits(m_units);
}

void MapLine::setPath(const QList<geo::LngLat> &path)
{
    // The label image depends on the style alone, so new points need just the ground drawing
    // dropped, before the signals ask for a repaint.
    m_units = toUnits(path);
    m_ground.clear();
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
    m_ground.clear();
    renderLabel();
    emit changed();
}

void MapLine::restyle(const QVariantMap &s)
{
    // Changes are gathered in a copy and applied by one setStyle(), so the label is rendered once
    // and changed() is emitted once, however many keys are given.
    LineStyle next = m_style;
    next.over.update(s, QString());
    next.under.update(s, QStringLiteral("under"));
    updateText(s, QStringLiteral("label"), &next.label);
    updateColor(s, QStringLiteral("labelColor"), &next.labelColor);
    updateColor(s, QStringLiteral("labelHalo"), &next.labelHalo);
    updateNumber(s, QStringLiteral("labelSize"), &next.labelSize);
    setStyle(next);
}

void MapLine::drawGround(QPainter &painter, const GroundCanvas &canvas) const
{
    if (!isShown() || m_units.size() < 2)
        return;
    QList<QPen> pens;
    for (const Stroke *stroke : {&m_style.under, &m_style.over})
        if (stroke->isVisible())
            pens.append(stroke->pen(canvas.widthScale));
    m_ground.draw(painter, canvas, [this](const GroundCanvas &c) { return c.path(m_units, false); }, Qt::NoBrush,
                  pens);
}

void MapLine::renderLabel()
{
    // A null image is how draw() knows that there is no label.
    m_label = QImage();
    if (m_style.label.isEmpty())
        return;
    QFont font;
    font.setPixelSize(std::max(1, qRound(m_style.labelSize)));
    QPainterPath text;
    text.addText(0, 0, font, m_style.label);
    // The halo pen below is 3 wide and reaches 1.5 pixels outside the glyphs, so a margin of 3
    // leaves a transparent border around it. The extra pixel in the image size makes up for
    // toSize() rounding down.
    const QRectF bounds = text.boundingRect().adjusted(-3, -3, 3, 3);
    m_label = QImage(bounds.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    m_label.fill(Qt::transparent);
    QPainter p(&m_label);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-bounds.topLeft());
    p.setPen(QPen(m_style.labelHalo, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text);
    // The fill comes after the halo and covers the half of its stroke that lies inside the
    // letters.
    p.setPen(Qt::NoPen);
    p.setBrush(m_style.labelColor);
    p.drawPath(text);
}

// The label sits on the middle of the longest segment on the screen, turned along it and kept upright.
void MapLine::draw(QPainter &painter, const MapCamera &camera) const
{
    if (!isShown() || m_label.isNull() || m_units.size() < 2)
        return;
    QLineF longest;
    QPointF previous;
    bool hasPrevious = false;
    for (const geo::Vec2 &unit : m_units) {
        QPointF p;
        // A point that has no screen position breaks the chain, so no segment is made across it.
        // With A, B, X, C, D and X failing, AB and CD are compared but never BC.
        if (!camera.toScreen(unit, &p)) {
            hasPrevious = false;
            continue;
        }
        if (hasPrevious && QLineF(previous, p).length() > longest.length())
            longest = QLineF(previous, p);
        previous = p;
        hasPrevious = true;
    }
    // The image is at least 7 pixels wide from its margins, so this also returns when no segment
    // was found and the length is 0.
    if (longest.length() < m_label.width())
        return; // no room along the line
    // QLineF angles run counter-clockwise, the painter turns clockwise.
    double angle = std::remainder(-longest.angle(), 360.0);
    // Adding or taking half a turn keeps the text along the line but not upside down. A segment
    // running to the lower left has a QLineF angle of 225, which becomes 135 above and -45 here,
    // so the text rises to the right.
    if (angle > 90)
        angle -= 180;
    else if (angle < -90)
        angle += 180;
    // Set and put back by hand rather than with save() and restore(), which copy the whole
    // painter state for every label. The label's border is transparent: no antialiased edges.
    const QTransform base = painter.transform();
    const QPainter::RenderHints hints = painter.renderHints();
    // Built on the painter's present transform, so whatever the caller had set still applies.
    QTransform at = base;
    at.translate(longest.center().x(), longest.center().y());
    at.rotate(angle);
    painter.setTransform(at);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QPointF(-m_label.width() / 2.0, -m_label.height() / 2.0), m_label);
    painter.setTransform(base);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, hints.testFlag(QPainter::SmoothPixmapTransform));
    painter.setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
}

bool MapLine::hit(QPointF screen, const MapCamera &camera) const
{
    if (!isShown() || m_units.size() < 2)
        return false;
    QPainterPathStroker stroker;
    // The width covers both sides of the line: at least 4 pixels each way, so that a thin line can
    // still be picked.
    stroker.setWidth(std::max({8.0, m_style.over.width, m_style.under.width}));
    return stroker.createStroke(screenPath(camera, m_units, false)).contains(screen);
}

std::optional<geo::LngLat> MapLine::anchor() const
{
    if (m_units.isEmpty())
        return std::nullopt;
    // This is the middle point by index, not by length: of five points the third, of two the
    // second.
    return MapCamera::fromUnit(m_units[m_units.size() / 2]);
}

void MapLine::translate(geo::Vec2 unitDelta)
{
    m_units = translated(m_units, unitDelta);
    m_ground.clear();
    emit pathChanged();
    emit changed();
}

} // namespace pelmora
