/*
 * Draws a path with its fill and strokes from shapes kept between calls. The path is rebuilt only
 * when the zoom or width scale differs from the kept one; moving the canvas just changes the
 * painter's translation. Outlines are made later, once the shape is really drawn.
 */
#include "map/GroundArt.h"

#include "map/GroundCanvas.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>

namespace pelmora {

void GroundArt::draw(QPainter &painter, const GroundCanvas &canvas, const PathBuilder &build, const QBrush &fill,
                     const QList<QPen> &pens)
{
    if (m_pixelsPerUnit != canvas.pixelsPerUnit || m_widthScale != canvas.widthScale) {
        GroundCanvas world = canvas;
        // With a zero origin the kept path fits every canvas of this zoom.
        world.origin = QPointF();
        m_path = build(world);
        m_outlines.clear();
        m_pixelsPerUnit = canvas.pixelsPerUnit;
        m_widthScale = canvas.widthScale;
    }
    double widest = 0;
    for (const QPen &pen : pens)
        widest = std::max(widest, pen.widthF());
    if (m_path.isEmpty() || !canvas.reaches(m_path.controlPointRect().translated(-canvas.origin), widest))
        return;
    // Asked only after the bounds test, since the piece counts just the shapes that reach the
    // area.
    if (canvas.piece && !canvas.piece->take())
        return;
    // Only the number of pens is compared, so a changed pen needs clear() first.
    if (m_outlines.size() != pens.size()) { // stroked when first drawn
        m_outlines.clear();
        for (const QPen &pen : pens)
            m_outlines.append(pen.widthF() > 1 ? QPainterPathStroker(pen).createStroke(m_path) : QPainterPath());
    }
    painter.save();
    painter.translate(-canvas.origin);
    if (fill.style() != Qt::NoBrush)
        painter.fillPath(m_path, fill);
    for (qsizetype i = 0; i < pens.size(); ++i) {
        if (m_outlines[i].isEmpty())
            painter.strokePath(m_path, pens[i]);
        else
            painter.fillPath(m_outlines[i], pens[i].brush());
    }
    painter.restore();
}

} // namespace pelmora
