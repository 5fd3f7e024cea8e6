#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <functional>

#include "geo/LngLat.h"

namespace pelmora {

// A picture of the ground aligned with the tile grid (the map's flat mosaic). Lines and areas
// are drawn into it once per change and then transformed with the tiles, so frames do not pay
// for stroking them again.
struct GroundCanvas {
    double pixelsPerUnit = 1; // world size at the mosaic's zoom
    QPointF origin;           // the canvas's top-left corner in world pixels at that zoom
    double widthScale = 1;    // canvas pixels per screen pixel at the view's zoom
    QRegion area;             // the canvas pixels being drawn; empty: all of them

    // A drawing made in pieces over several frames: the shapes that reach the area are counted
    // in drawing order; the first `skip` of them are already drawn, the next ones are drawn
    // until the deadline passes (one at least), and `cut` tells that some were left. Every
    // shape drawn on the canvas asks take() first.
    struct Piece {
        int skip = 0;
        int drawn = 0;
        bool cut = false;
        std::function<bool()> expired;

        // Whether the next shape that reaches the area is drawn now.
        bool take()
        {
            if (skip > 0) {
                --skip;
                return false;
            }
            if (cut || (drawn > 0 && expired && expired())) {
                cut = true;
                return false;
            }
            ++drawn;
            return true;
        }
    };
    Piece *piece = nullptr; // none: everything is drawn

    // Whether something within bounds drawn with a pen of that width (canvas pixels) touches the area.
    bool reaches(const QRectF &bounds, double penWidth) const
    {
        if (area.isEmpty())
            return true;
        const double m = penWidth / 2 + 1;
        return area.intersects(bounds.adjusted(-m, -m, m, m).toAlignedRect());
    }

    QPointF toPixel(geo::Vec2 unit) const
    {
        return {unit.x * pixelsPerUnit - origin.x(), unit.y * pixelsPerUnit - origin.y()};
    }
    QPainterPath path(const QList<geo::Vec2> &points, bool closed) const
    {
        QPainterPath p;
        if (points.size() < 2)
            return p;
        p.moveTo(toPixel(points.first()));
        for (qsizetype i = 1; i < points.size(); ++i)
            p.lineTo(toPixel(points[i]));
        if (closed)
            p.closeSubpath();
        return p;
    }
};

} // namespace pelmora
