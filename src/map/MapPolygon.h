#pragma once

#include "map/Geometry.h"
#include "map/GroundArt.h"
#include "map/MapStyle.h"

namespace pelmora {

// Fill and outline of a polygon or circle.
struct AreaStyle {
    QColor fill = QColor(37, 144, 216, 60);
    Stroke stroke{QColor(0x25, 0x90, 0xd8), 1, {}};

    // restyle() keys: fill, strokeColor, strokeWidth, strokeDash.
    void update(const QVariantMap &style);
    // Fills and strokes the path on the ground canvas, through the geometry's kept drawing.
    void draw(QPainter &painter, const GroundCanvas &canvas, GroundArt &art, const GroundArt::PathBuilder &build) const;
};

// A polygon with an outer ring and at most one hole.
class MapPolygon : public Geometry {
    Q_OBJECT
    Q_PROPERTY(QVariantList outer READ outerList WRITE setOuterList NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList hole READ holeList WRITE setHoleList NOTIFY shapeChanged)
public:
    explicit MapPolygon(QString id, const QList<geo::LngLat> &outer = {}, const QList<geo::LngLat> &hole = {},
                        AreaStyle style = {}, QObject *parent = nullptr);

    void setRings(const QList<geo::LngLat> &outer, const QList<geo::LngLat> &hole = {});
    QVariantList outerList() const;
    void setOuterList(const QVariantList &outer);
    QVariantList holeList() const;
    void setHoleList(const QVariantList &hole);

    const AreaStyle &style() const { return m_style; }
    void setStyle(const AreaStyle &style);
    void restyle(const QVariantMap &style) override;

    bool drawsOnGround() const override { return true; }
    void drawGround(QPainter &painter, const GroundCanvas &canvas) const override;
    bool hit(QPointF screen, const MapCamera &camera) const override;
    std::optional<geo::LngLat> anchor() const override;
    void translate(geo::Vec2 unitDelta) override;

signals:
    void shapeChanged();

private:
    QPainterPath screen(const MapCamera &camera) const;

    QList<geo::Vec2> m_outer;
    QList<geo::Vec2> m_hole;
    AreaStyle m_style;
    mutable GroundArt m_ground;
};

} // namespace pelmora
