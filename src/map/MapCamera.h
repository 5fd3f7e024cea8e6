#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QTransform>
#include <optional>

#include "geo/LngLat.h"

namespace pelmora {

// What the map shows: centre (GCJ-02), zoom, bearing (the compass direction at the top of the
// screen, degrees clockwise) and pitch (degrees from looking straight down).
struct ViewState {
    geo::LngLat center;
    double zoom = 18;
    double bearing = 0;
    double pitch = 0;
    QSizeF size;
    friend bool operator==(const ViewState &, const ViewState &) = default;
};

// Projection of the ground onto the screen for one view. Ground points are handled as "unit"
// coordinates (Web Mercator scaled to 0..1, x east, y south) so geometries can cache them; the
// camera turns them into pixels relative to the view centre before any transform, which keeps
// precision at zoom 22.
class MapCamera {
public:
    explicit MapCamera(const ViewState &view);

    static geo::Vec2 toUnit(geo::LngLat p);
    static geo::LngLat fromUnit(geo::Vec2 unit);

    const ViewState &view() const { return m_view; }
    // World pixels per unit at this zoom.
    double scale() const { return m_scale; }
    // Ground pixels relative to the centre, north up.
    QPointF toGround(geo::Vec2 unit) const;
    geo::Vec2 groundToUnit(QPointF ground) const;
    // Ground (relative pixels) -> screen; projective when pitched.
    const QTransform &transform() const { return m_transform; }

    // False when the point is not drawable or lies behind the camera.
    bool toScreen(geo::Vec2 unit, QPointF *screen) const;
    bool toScreen(geo::LngLat p, QPointF *screen) const;
    // Maps a path of ground pixels, cutting it at the camera's near plane.
    QPainterPath toScreen(const QPainterPath &ground) const { return m_transform.map(ground); }
    // The ground position under a screen point; none above the horizon.
    std::optional<geo::LngLat> toLngLat(QPointF screen) const;
    std::optional<QPointF> screenToGround(QPointF screen) const;
    // Screen y of the horizon; -infinity when it is not in view.
    double horizonY() const { return m_horizonY; }
    // Distance of the eye from the screen plane in pixels (field of view of about 37 degrees).
    double eyeDistance() const { return 1.5 * m_view.size.height(); }

private:
    ViewState m_view;
    double m_scale;
    geo::Vec2 m_centre; // centre in world pixels
    QTransform m_transform;
    QTransform m_inverse;
    double m_horizonY;
};

} // namespace pelmora
