#pragma once

#include "map/MapPolygon.h"

namespace pelmora {

// A circle of a radius in metres on the ground, drawn as a ring of 64 points (so it keeps its
// true size at any zoom and tilt). restyle() keys as for polygons.
class MapCircle : public Geometry {
    Q_OBJECT
    Q_PROPERTY(QPointF center READ centerPoint WRITE setCenterPoint NOTIFY shapeChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
public:
    MapCircle(QString id, geo::LngLat center, double radiusMetres, AreaStyle style = {}, QObject *parent = nullptr);

    geo::LngLat center() const { return m_center; }
    void setCenter(geo::LngLat center);
    QPointF centerPoint() const { return {m_center.lng, m_center.lat}; }
    void setCenterPoint(QPointF p) { setCenter({p.x(), p.y()}); }
    double radius() const { return m_radius; }
    // Negative or non-finite radii are ignored.
    void setRadius(double metres);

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
    void rebuild();

    geo::LngLat m_center{qQNaN(), qQNaN()};
    double m_radius = 0;
    QList<geo::Vec2> m_ring;
    AreaStyle m_style;
    mutable GroundArt m_ground;
};

} // namespace pelmora
