#include "tiles/TilePainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace sim {

namespace {
constexpr double earth = 6378137.0;
constexpr double half = std::numbers::pi * earth; // half the Mercator world, metres
constexpr double roadSpacingX = 1500, roadSpacingY = 1100;
constexpr double townSpacing = 12000;

quint64 mix(quint64 v)
{
    v += 0x9E3779B97F4A7C15ull;
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}
// Deterministic value in [0, 1) for a grid cell.
double noise(qint64 i, qint64 j, quint64 salt)
{
    return double(mix(mix(quint64(i) * 0x100000001B3ull ^ quint64(j)) ^ salt) >> 11) / double(1ull << 53);
}

const char *const villageNames[] = {"王家村", "李家桥", "张家埠", "陈家湾", "周家庄", "吴家塘", "徐家坞", "孙家畈",
                                    "沈家圩", "杨家墩", "朱家角", "黄泥岗", "石门村", "桃源村", "杏花村", "东湖村",
                                    "南庄村", "北港村", "西塘村", "青山村", "白鹭湾", "凤凰岭", "龙潭村", "梅林村"};
const char *const townNames[] = {"仓前镇", "闲林镇", "良渚镇", "瓶窑镇", "径山镇", "黄湖镇", "鸬鸟镇", "百丈镇", "中泰乡"};

struct Frame {
    double scale;  // pixels per Mercator metre
    double left;   // Mercator x of the tile's left edge
    double top;    // Mercator y of the tile's top edge
    double right;  // Mercator x of the right edge
    double bottom; // Mercator y of the bottom edge

    QPointF toPixel(double mx, double my) const { return {(mx - left) * scale, (top - my) * scale}; }
};

Frame frameOf(int x, int y, int z)
{
    Frame f;
    f.scale = 256.0 * std::ldexp(1.0, z) / (2 * half);
    f.left = x * 256.0 / f.scale - half;
    f.top = half - y * 256.0 / f.scale;
    f.right = f.left + 256.0 / f.scale;
    f.bottom = f.top - 256.0 / f.scale;
    return f;
}

QPointF mercator(double lng, double lat)
{
    const double rad = lat * std::numbers::pi / 180;
    return {earth * lng * std::numbers::pi / 180, earth * std::log(std::tan(std::numbers::pi / 4 + rad / 2))};
}

void paintFarmland(QPainter &p, const Frame &f)
{
    // Parcels shrink to whole-tile mosaics when zoomed out so the count per tile stays small.
    const double cellW = std::max(120.0, (f.right - f.left) / 48), cellH = std::max(80.0, (f.top - f.bottom) / 48);
    static const QColor crops[] = {QColor(0x5d, 0x7a, 0x3a), QColor(0x7a, 0x8c, 0x45), QColor(0x4a, 0x6b, 0x35),
                                   QColor(0x8f, 0x8a, 0x5a), QColor(0x6b, 0x86, 0x4f), QColor(0x3f, 0x62, 0x48)};
    const qint64 i0 = qint64(std::floor(f.left / cellW)), i1 = qint64(std::floor(f.right / cellW));
    const qint64 j0 = qint64(std::floor(f.bottom / cellH)), j1 = qint64(std::floor(f.top / cellH));
    const double gap = 3.0 * f.scale; // field paths, 3 m
    for (qint64 i = i0; i <= i1; ++i) {
        for (qint64 j = j0; j <= j1; ++j) {
            const QPointF a = f.toPixel(i * cellW, (j + 1) * cellH);
            const QPointF b = f.toPixel((i + 1) * cellW, j * cellH);
            QRectF cell(a, b);
            const double n = noise(i, j, 1);
            if (n < 0.06) { // village block
                p.fillRect(cell, QColor(0x9a, 0x8f, 0x80));
                if (cell.width() > 30) {
                    for (int k = 0; k < 10; ++k) {
                        const double u = noise(i * 16 + k, j, 7), v = noise(i, j * 16 + k, 8);
                        QRectF house(cell.left() + u * cell.width() * 0.8, cell.top() + v * cell.height() * 0.8,
                                     cell.width() * 0.12, cell.height() * 0.1);
                        p.fillRect(house, k % 3 ? QColor(0xc9, 0x5a, 0x3c) : QColor(0xdd, 0xdd, 0xd5));
                    }
                }
                continue;
            }
            if (gap > 0.6)
                cell.adjust(gap / 2, gap / 2, -gap / 2, -gap / 2);
            p.fillRect(cell, crops[int(n * 997) % 6]);
        }
    }
}

// A river winding west to east through every band of 9 km.
void paintRiver(QPainter &p, const Frame &f)
{
    const double band = 9000;
    const qint64 k0 = qint64(std::floor(f.bottom / band)) - 1, k1 = qint64(std::floor(f.top / band)) + 1;
    p.setPen(QPen(QColor(0x3b, 0x6e, 0x8f), std::max(1.5, 25 * f.scale), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (qint64 k = k0; k <= k1; ++k) {
        const double base = k * band + 3000;
        QPainterPath path;
        const int steps = 64;
        for (int s = 0; s <= steps; ++s) {
            const double mx = f.left + (f.right - f.left) * s / steps;
            const double my = base + 900 * std::sin(mx / 2300.0 + k) + 400 * std::sin(mx / 700.0);
            s == 0 ? path.moveTo(f.toPixel(mx, my)) : path.lineTo(f.toPixel(mx, my));
        }
        p.drawPath(path);
    }
}

void paintRoads(QPainter &p, const Frame &f, bool overlay)
{
    const double width = std::max(1.5, 8 * f.scale);
    const auto road = [&](QPointF a, QPointF b) {
        if (overlay) {
            p.setPen(QPen(QColor(0xc8, 0x96, 0x2b), width + 2));
            p.drawLine(a, b);
            p.setPen(QPen(QColor(0xff, 0xe0, 0x8a), width));
        } else {
            p.setPen(QPen(QColor(0xb8, 0xb4, 0xa8), width));
        }
        p.drawLine(a, b);
    };
    if (f.right - f.left > 60 * roadSpacingX)
        return; // too far out for country roads
    for (qint64 i = qint64(std::floor(f.left / roadSpacingX)); i <= qint64(std::floor(f.right / roadSpacingX)); ++i)
        road(f.toPixel(i * roadSpacingX, f.top), f.toPixel(i * roadSpacingX, f.bottom));
    for (qint64 j = qint64(std::floor(f.bottom / roadSpacingY)); j <= qint64(std::floor(f.top / roadSpacingY)); ++j)
        road(f.toPixel(f.left, j * roadSpacingY), f.toPixel(f.right, j * roadSpacingY));
}

void paintLabel(QPainter &p, QPointF at, const QString &text, int pixelSize)
{
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    p.setFont(font);
    QPainterPath path;
    const QRectF box = QFontMetricsF(font).boundingRect(text);
    path.addText(at - QPointF(box.width() / 2, 0), font, text);
    p.setPen(QPen(QColor(0, 0, 0, 200), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.fillPath(path, Qt::white);
}

// Labels sit at the centre of their grid cell; neighbouring tiles are looked at too so labels crossing an
// edge are drawn on both sides.
void paintLabels(QPainter &p, const Frame &f, int z)
{
    const bool villages = z >= 14;
    const double sx = villages ? roadSpacingX : townSpacing, sy = villages ? roadSpacingY : townSpacing;
    if (z < 9)
        return;
    const double margin = 80 / f.scale;
    for (qint64 i = qint64(std::floor((f.left - margin) / sx)); i <= qint64(std::floor((f.right + margin) / sx)); ++i) {
        for (qint64 j = qint64(std::floor((f.bottom - margin) / sy)); j <= qint64(std::floor((f.top + margin) / sy)); ++j) {
            const quint64 h = mix(quint64(i) * 31 + quint64(j) * 1000003ull);
            const QString name = villages ? QString::fromUtf8(villageNames[h % std::size(villageNames)])
                                          : QString::fromUtf8(townNames[h % std::size(townNames)]);
            paintLabel(p, f.toPixel((i + 0.5) * sx, (j + 0.5) * sy), name, villages ? 13 : 16);
        }
    }
}

void paintLandmarks(QPainter &p, const Frame &f, const QList<TileLandmark> &landmarks, bool overlay)
{
    for (const TileLandmark &l : landmarks) {
        const QPointF m = mercator(l.lng, l.lat);
        const QPointF c = f.toPixel(m.x(), m.y());
        const double w = 70 * f.scale, h = 45 * f.scale;
        if (c.x() < -w || c.y() < -h || c.x() > 256 + w || c.y() > 256 + h)
            continue;
        if (overlay) {
            if (f.scale > 0.5)
                paintLabel(p, c + QPointF(0, -h / 2 - 6), QStringLiteral("无人机训练场"), 13);
            continue;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x8d, 0xb8, 0x5a));
        p.drawRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h));
        p.setBrush(QColor(0x9a, 0x9a, 0x96));
        p.drawRect(QRectF(c.x() - 4 * f.scale, c.y() + h / 2 - 8 * f.scale, 8 * f.scale, 8 * f.scale));
    }
}
} // namespace

QByteArray paintTile(TileStyle style, int x, int y, int z, const QList<TileLandmark> &landmarks)
{
    const bool overlay = style == TileStyle::RoadsAndLabels;
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f = frameOf(x, y, z);
    if (!overlay) {
        p.fillRect(image.rect(), QColor(0x55, 0x70, 0x3e));
        paintFarmland(p, f);
        paintRiver(p, f);
        paintRoads(p, f, false);
    } else {
        paintRoads(p, f, true);
        paintLabels(p, f, z);
    }
    paintLandmarks(p, f, landmarks, overlay);
    p.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace sim
