/*
 * Paints a 240 by 120 pixel picture in memory, from the grass up to the caption, and returns it
 * encoded as JPEG.
 */
#include "school/FieldCover.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace sim {

QByteArray paintFieldCover(const QString &name)
{
    constexpr int w = 240, h = 120;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Each stripe is 30 pixels wide plus one of overlap, covered by the next.
    for (int stripe = 0; stripe < 8; ++stripe)
        p.fillRect(QRect(stripe * w / 8, 0, w / 8 + 1, h), stripe % 2 ? QColor(0x5f, 0x8f, 0x3e) : QColor(0x6b, 0x9c, 0x47));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    // Centres 32 pixels either side of the middle with radius 32, so the circles touch at the
    // orange dot.
    p.drawEllipse(QPointF(w / 2.0 - 32, h / 2.0 - 8), 32, 32);
    p.drawEllipse(QPointF(w / 2.0 + 32, h / 2.0 - 8), 32, 32);
    p.setBrush(QColor(0xe8, 0x5d, 0x2a));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w / 2.0, h / 2.0 - 8), 4, 4);
    p.fillRect(QRect(0, h - 24, w, 24), QColor(0, 0, 0, 120));
    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, h - 24, w - 16, 24), Qt::AlignVCenter | Qt::AlignLeft, name);
    // The painter must let go of the image before it is saved.
    p.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

} // namespace sim
