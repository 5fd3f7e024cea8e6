/*
 * Draws a point marker from an image prepared in advance. renderSprite() paints shape, plate, halo
 * and text, unrotated, in pixels relative to the marked position, and records where the image's
 * top-left lies from there. draw() projects the position and places the image, turning it by the
 * rotation, while hit() undoes the same steps to test a point. Changes of style or text must
 * therefore render the sprite again, but a new position or rotation needs just the changed()
 * signal.
 */
#include "map/MapMarker.h"

#include "geo/TileMath.h"
#include "map/MapCamera.h"
#include "map/MapStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <cmath>

namespace pelmora {

namespace {
// Room around the text on its plate, pixels.
constexpr double kPlatePadX = 5;
constexpr double kPlatePadY = 3;
} // namespace

MapMarker::MapMarker(QString id, geo::LngLat position, MarkerStyle style, QObject *parent)
    : Geometry(std::move(id), parent), m_position{qQNaN(), qQNaN()}, m_unit{qQNaN(), qQNaN()},
      m_style(std::move(style))
{
    // The position starts as NaN in the initialisers because setPosition() leaves the members
    // untouched when the argument cannot be drawn.
    setPosition(position);
    renderSprite();
}

bool MapMarker::hasPosition() const
{
    return geo::isDrawable(m_position);
}

void MapMarker::setPosition(geo::LngLat position)
{
    if (!geo::isDrawable(position) || position == m_position)
        return;
    m_position = position;
    // Kept beside the position so that draw() and hit() need no conversion each time; the two must
    // change together.
    m_unit = MapCamera::toUnit(position);
    emit positionChanged();
    emit changed();
}

void MapMarker::setStyle(const MarkerStyle &style)
{
    m_style = style;
    renderSprite();
    emit changed();
}

void MapMarker::setRotation(double degreesCcw)
{
    if (!std::isfinite(degreesCcw) || degreesCcw == m_style.rotation)
        return;
    // The sprite holds no rotation, so it stays valid here.
    m_style.rotation = degreesCcw;
    emit changed();
}

void MapMarker::setText(const QString &text)
{
    if (text == m_style.text)
        return;
    m_style.text = text;
    renderSprite();
    emit changed();
}

void MapMarker::restyle(const QVariantMap &s)
{
    // Keys that are absent keep the value copied from the present style, and one setStyle() at the
    // end renders the sprite once.
    MarkerStyle next = m_style;
    if (s.contains(QStringLiteral("shape"))) {
        const QString shape = s.value(QStringLiteral("shape")).toString();
        // A given name other than "drawing" or "none" selects the ellipse.
        next.shape = shape == QLatin1String("drawing") ? MarkerStyle::Shape::Drawing
                     : shape == QLatin1String("none")  ? MarkerStyle::Shape::None
                                                       : MarkerStyle::Shape::Ellipse;
    }
    if (s.contains(QStringLiteral("svg")))
        next.svg = s.value(QStringLiteral("svg")).toString().toUtf8();
    double w = next.size.width(), h = next.size.height();
    updateNumber(s, QStringLiteral("width"), &w);
    updateNumber(s, QStringLiteral("height"), &h);
    next.size = QSizeF(std::max(0.0, w), std::max(0.0, h));
    double ax = next.anchor.x(), ay = next.anchor.y(), ox = next.offset.x(), oy = next.offset.y();
    double tx = next.textOffset.x(), ty = next.textOffset.y();
    updateNumber(s, QStringLiteral("anchorX"), &ax);
    updateNumber(s, QStringLiteral("anchorY"), &ay);
    updateNumber(s, QStringLiteral("offsetX"), &ox);
    updateNumber(s, QStringLiteral("offsetY"), &oy);
    updateNumber(s, QStringLiteral("textOffsetX"), &tx);
    updateNumber(s, QStringLiteral("textOffsetY"), &ty);
    next.anchor = {ax, ay};
    next.offset = {ox, oy};
    next.textOffset = {tx, ty};
    updateColor(s, QStringLiteral("fill"), &next.fill);
    updateColor(s, QStringLiteral("stroke"), &next.stroke);
    updateNumber(s, QStringLiteral("strokeWidth"), &next.strokeWidth);
    updateText(s, QStringLiteral("text"), &next.text);
    updateColor(s, QStringLiteral("textColor"), &next.textColor);
    updateColor(s, QStringLiteral("haloColor"), &next.haloColor);
    updateColor(s, QStringLiteral("plateColor"), &next.plateColor);
    updateNumber(s, QStringLiteral("haloWidth"), &next.haloWidth);
    updateNumber(s, QStringLiteral("fontSize"), &next.fontSize);
    updateNumber(s, QStringLiteral("rotation"), &next.rotation);
    if (s.contains(QStringLiteral("bold")))
        next.bold = s.value(QStringLiteral("bold")).toBool();
    setStyle(next);
}

// The shape and the text are drawn once into an image; frames only place and turn it.
void MapMarker::renderSprite()
{
    const MarkerStyle &st = m_style;
    // The position is the origin here. A size of 12 by 12 with anchor (0.5, 0.5) gives a rectangle
    // from -6 to 6 both ways; with an anchor y of 1 it runs from -12 to 0, so its bottom edge
    // rests on the position.
    const QRectF shapeRect(QPointF(-st.size.width() * st.anchor.x(), -st.size.height() * st.anchor.y()) + st.offset,
                           st.size);
    // Without a shape the rectangle takes no room in the image, but its centre still places the
    // text.
    QRectF bounds = st.shape == MarkerStyle::Shape::None ? QRectF() : shapeRect;
    QPainterPath textPath;
    QRectF plate;
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(st.fontSize))));
    font.setBold(st.bold);
    if (!st.text.isEmpty()) {
        textPath.addText(0, 0, font, st.text);
        const QRectF tb = textPath.boundingRect();
        // Moves the centre of the text's actual outline, not its baseline, onto the shape's centre
        // plus the text offset.
        textPath.translate(shapeRect.center() + st.textOffset - tb.center());
        const double halo = st.haloWidth;
        bounds = bounds.united(textPath.boundingRect().adjusted(-halo, -halo, halo, halo));
        if (st.plateColor.alpha() > 0) {
            plate = textPath.boundingRect().adjusted(-kPlatePadX, -kPlatePadY, kPlatePadX, kPlatePadY);
            bounds = bounds.united(plate);
        }
    }
    // Half of the outline's width falls outside the shape, and antialiasing needs a little more.
    // Rounding outward to whole pixels keeps the image size exact and its edges unclipped.
    const double pad = st.strokeWidth + 1;
    bounds = bounds.adjusted(-pad, -pad, pad, pad).toAlignedRect();
    if (bounds.isEmpty()) {
        // draw() and hit() both check for a null sprite, so the old origin left behind is not
        // used.
        m_sprite = QImage();
        return;
    }
    m_spriteOrigin = bounds.topLeft();
    m_sprite = QImage(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    m_sprite.fill(Qt::transparent);
    QPainter p(&m_sprite);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on painting uses coordinates relative to the position, as the rectangles above do.
    p.translate(-bounds.topLeft());
    if (st.shape == MarkerStyle::Shape::Ellipse) {
        p.setPen(st.strokeWidth > 0 ? QPen(st.stroke, st.strokeWidth) : Qt::NoPen);
        p.setBrush(st.fill);
        p.drawEllipse(shapeRect);
    } else if (st.shape == MarkerStyle::Shape::Drawing && !st.svg.isEmpty()) {
        QSvgRenderer svg(st.svg);
        // A drawing that does not parse leaves its area blank, and the text is still painted.
        if (svg.isValid())
            svg.render(&p, shapeRect);
    }
    if (!textPath.isEmpty()) {
        // The order is plate, halo, text, each over the one before. The plate is empty unless its
        // colour has some opacity.
        if (!plate.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(st.plateColor);
            p.drawRoundedRect(plate, 3, 3);
        }
        if (st.haloWidth > 0 && st.haloColor.alpha() > 0) {
            // A pen is centred on the outline, so its width is doubled: a halo of 2 takes a pen of
            // 4, with 2 pixels outside the glyphs and the inner 2 covered by the text fill.
            p.setPen(QPen(st.haloColor, 2 * st.haloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(textPath);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(st.textColor);
        p.drawPath(textPath);
    }
}

void MapMarker::draw(QPainter &painter, const MapCamera &camera) const
{
    QPointF at;
    if (!isShown() || m_sprite.isNull() || !hasPosition() || !camera.toScreen(m_unit, &at))
        return;
    painter.save();
    painter.translate(at);
    if (m_style.rotation != 0) {
        // The painter turns clockwise and the style counts counter-clockwise, hence the sign.
        // Smoothing is needed only for a turned image.
        painter.rotate(-m_style.rotation);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(m_spriteOrigin, m_sprite);
    painter.restore();
}

bool MapMarker::hit(QPointF screen, const MapCamera &camera) const
{
    QPointF at;
    if (!isShown() || m_sprite.isNull() || !hasPosition() || !camera.toScreen(m_unit, &at))
        return false;
    QTransform toSprite;
    // Turns the opposite way to draw(). With a rotation of 90, the sprite point (10, 0) is drawn
    // at (0, -10) from the position, and this maps (0, -10) back to (10, 0).
    toSprite.rotate(m_style.rotation);
    const QPointF local = toSprite.map(screen - at);
    // The whole image rectangle counts, transparent corners included.
    return QRectF(m_spriteOrigin, m_sprite.size()).contains(local);
}

std::optional<geo::LngLat> MapMarker::anchor() const
{
    return hasPosition() ? std::optional(m_position) : std::nullopt;
}

void MapMarker::translate(geo::Vec2 unitDelta)
{
    if (hasPosition())
        setPosition(MapCamera::fromUnit({m_unit.x + unitDelta.x, m_unit.y + unitDelta.y}));
}

} // namespace pelmora
