#pragma once

#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <functional>

class QPainter;

namespace pelmora {

struct GroundCanvas;

// What a line or an area draws on the ground canvas, kept between drawings: its path and the
// outlines of its strokes in world pixels of one zoom. The mosaic draws the ground again for
// every group of cells it composes; filling kept outlines spares stroking (and dashing) the
// path each time. Pens of a pixel or less are drawn as they are, as the painter draws thin lines.
class GroundArt {
public:
    using PathBuilder = std::function<QPainterPath(const GroundCanvas &)>;

    // The geometry's points or style changed.
    void clear() { m_pixelsPerUnit = 0; }
    // Fills the path (NoBrush: not filled), then strokes it with each pen in turn.
    void draw(QPainter &painter, const GroundCanvas &canvas, const PathBuilder &build, const QBrush &fill,
              const QList<QPen> &pens);

private:
    double m_pixelsPerUnit = 0; // 0: nothing kept
    double m_widthScale = 0;
    QPainterPath m_path;
    QList<QPainterPath> m_outlines; // per pen (empty for thin pens); none until first drawn
};

} // namespace pelmora
