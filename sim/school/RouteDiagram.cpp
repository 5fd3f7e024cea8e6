/*
 * Draws a route task on a 480 by 360 image and returns it as PNG. Later shapes cover earlier ones,
 * so the legs come first and the waypoint discs and the star hide their ends.
 */
#include "school/RouteDiagram.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace sim {

QByteArray paintRouteDiagram(const QList<QPointF> &waypoints, bool closed, const QString &title)
{
    constexpr int w = 480, h = 360, margin = 50;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf7, 0xfa));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Maps the unit square to the area above the star: (0, 0) goes to (50, 40) and (1, 1) to (430,
    // 250), while home lies at y 290.
    const auto place = [&](QPointF u) { return QPointF(margin + u.x() * (w - 2 * margin), 40 + u.y() * (h - 150)); };
    const QPointF home(w / 2.0, h - 70);

    p.setPen(QPen(QColor(0x1b, 0x9e, 0xbc), 3));
    // Starts at home, so the leg from take-off to the first waypoint is drawn too.
    QPainterPath path(home);
    for (const QPointF &u : waypoints)
        path.lineTo(place(u));
    // The closing leg leads to the first waypoint, not to home.
    if (closed && !waypoints.isEmpty())
        path.lineTo(place(waypoints.first()));
    p.drawPath(path);

    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    for (qsizetype i = 0; i < waypoints.size(); ++i) {
        const QPointF c = place(waypoints[i]);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0xe8, 0x5d, 0x2a));
        p.drawEllipse(c, 12, 12);
        p.drawText(QRectF(c.x() - 12, c.y() - 12, 24, 24), Qt::AlignCenter, QString::number(i + 1));
    }

    // Take-off star and exam seat
    QPolygonF star;
    // Ten corners 36 degrees apart, alternating between radius 16 and 7. The start at -90 degrees
    // points upwards because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 7 : 16;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << home + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
    p.setBrush(QColor(0xf5, 0xc5, 0x18));
    p.drawPolygon(star);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(w / 2.0 - 40, h - 40, 80, 26));
    p.drawText(QRectF(w / 2.0 - 40, h - 40, 80, 26), Qt::AlignCenter, QStringLiteral("考试席位"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 6, w, 28), Qt::AlignCenter, title);
    p.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace sim
