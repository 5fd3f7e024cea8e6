#pragma once

#include <QByteArray>
#include <QImage>

#include "map/Geometry.h"

namespace pelmora {

// How a point marker is drawn: a shape (an ellipse or an SVG drawing) of a size in screen
// pixels, optional text with a halo over it, turned by a rotation.
struct MarkerStyle {
    enum class Shape { None, Ellipse, Drawing };
    Shape shape = Shape::Ellipse;
    QByteArray svg;                 // Drawing: an SVG document, scaled to size
    QSizeF size{12, 12};            // pixels
    QPointF anchor{0.5, 0.5};       // the point of the shape (fraction of size) placed on the position
    QPointF offset;                 // pixels, after anchoring
    QColor fill = Qt::white;        // Ellipse
    double strokeWidth = 1;         // Ellipse outline
    QColor stroke = Qt::black;
    QString text;
    QColor textColor = Qt::black;
    QColor haloColor = Qt::transparent;
    double haloWidth = 0;
    QColor plateColor = Qt::transparent; // a rounded plate behind the text, to read it over any map
    double fontSize = 12;           // pixels
    bool bold = false;
    QPointF textOffset;             // pixels from the shape's centre
    double rotation = 0;            // degrees, counter-clockwise on the screen
};

// A point marker. restyle() keys: shape ("ellipse", "drawing", "none"), svg, width, height,
// anchorX, anchorY, offsetX, offsetY, fill, stroke, strokeWidth, text, textColor, haloColor,
// haloWidth, plateColor, fontSize, bold, textOffsetX, textOffsetY, rotation.
class MapMarker : public Geometry {
    Q_OBJECT
    Q_PROPERTY(QPointF position READ positionPoint WRITE setPositionPoint NOTIFY positionChanged)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
public:
    explicit MapMarker(QString id, geo::LngLat position = {qQNaN(), qQNaN()}, MarkerStyle style = {},
                       QObject *parent = nullptr);

    geo::LngLat position() const { return m_position; }
    // A position that cannot be drawn is ignored.
    void setPosition(geo::LngLat position);
    QPointF positionPoint() const { return {m_position.lng, m_position.lat}; }
    void setPositionPoint(QPointF p) { setPosition({p.x(), p.y()}); }

    const MarkerStyle &style() const { return m_style; }
    void setStyle(const MarkerStyle &style);
    void restyle(const QVariantMap &style) override;
    double rotation() const { return m_style.rotation; }
    void setRotation(double degreesCcw);
    QString text() const { return m_style.text; }
    void setText(const QString &text);

    void draw(QPainter &painter, const MapCamera &camera) const override;
    bool hit(QPointF screen, const MapCamera &camera) const override;
    std::optional<geo::LngLat> anchor() const override;
    void translate(geo::Vec2 unitDelta) override;

signals:
    void positionChanged();

private:
    bool hasPosition() const;
    void renderSprite();

    geo::LngLat m_position;
    geo::Vec2 m_unit;
    MarkerStyle m_style;
    QImage m_sprite;      // shape and text, unrotated
    QPointF m_spriteOrigin; // the sprite's top-left relative to the anchored position
};

} // namespace pelmora
