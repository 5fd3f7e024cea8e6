#pragma once

#include "map/MapLine.h"
#include "map/MapMarker.h"

namespace pelmora {

// The route editor's drawings: the take-off star, the numbered waypoint discs and the legs.
namespace routeart {
inline constexpr const char *kTakeOffLabel = "起飞点（返航点）";
// The star with its label: yellow while it flashes after placing, white afterwards.
MarkerStyle takeOff(bool placed);
MarkerStyle waypoint(int number);
} // namespace routeart

// A leg: a 4-pixel black line under a 2-pixel white one, labelled with its distance and bearing
// on two lines, 3 pixels above the line, read along it; turned by 180 degrees when the bearing
// exceeds 180.
class RouteLegLine : public MapLine {
    Q_OBJECT
public:
    RouteLegLine(QString id, geo::LngLat from, geo::LngLat to, double dist, double bearing, QObject *parent = nullptr);

    // Moves the leg; nothing changes (and nothing is redrawn) when it is the same leg.
    void setLeg(geo::LngLat from, geo::LngLat to, double dist, double bearing);

    void draw(QPainter &painter, const MapCamera &camera) const override;
    // Legs take no clicks, so the waypoints at their ends stay clickable and draggable.
    bool hit(QPointF, const MapCamera &) const override { return false; }
    // The label's two lines.
    QStringList labelLines() const { return m_lines; }
    bool isTurned() const { return m_turned; }

private:
    void renderText();

    geo::LngLat m_from;
    geo::LngLat m_to;
    QStringList m_lines;
    bool m_turned = false;
    QImage m_text; // both lines with their halo, drawn once
    // The label turned to the last screen angle: while the view only pans (or a point is dragged)
    // frames blit it without a transform.
    mutable QImage m_turnedText;
    mutable double m_turnedAngle = qQNaN();
    mutable QPoint m_turnedOffset;
};

} // namespace pelmora
