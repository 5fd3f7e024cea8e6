#include "map/RouteArt.h"

#include "map/MapCamera.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace pelmora {

namespace {

constexpr double kStarSize = 44;
constexpr double kInnerStarSize = 34;
constexpr double kTakeOffFont = 14;
constexpr double kTakeOffLabelGap = 16;
constexpr double kLegFont = 12;
constexpr double kLegLineSpacing = 10;
constexpr double kLegLabelLift = 3;

// The points of a five-pointed star of the given outer radius around (cx, cy), tip up.
QString starPoints(double cx, double cy, double radius)
{
    QStringList points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? radius * 0.382 : radius;
        const double a = qDegreesToRadians(-90.0 + i * 36.0);
        points << QStringLiteral("%1,%2").arg(cx + r * std::cos(a), 0, 'f', 2).arg(cy + r * std::sin(a), 0, 'f', 2);
    }
    return points.join(QLatin1Char(' '));
}

QByteArray starSvg(const QString &upper)
{
    const double c = kStarSize / 2;
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='44' height='44' viewBox='0 0 44 44'>"
                          "<polygon fill='black' points='%1'/><polygon fill='%2' points='%3'/></svg>")
        .arg(starPoints(c, c, c), upper, starPoints(c, c, kInnerStarSize / 2))
        .toUtf8();
}

} // namespace

namespace routeart {

MarkerStyle takeOff(bool placed)
{
    MarkerStyle s;
    s.shape = MarkerStyle::Shape::Drawing;
    s.svg = starSvg(placed ? QStringLiteral("white") : QStringLiteral("#ffd400"));
    s.size = {kStarSize, kStarSize};
    s.text = QString::fromUtf8(kTakeOffLabel);
    s.fontSize = kTakeOffFont;
    s.textColor = placed ? QColor(Qt::white) : QColor(0xff, 0xd4, 0x00);
    // On a plate of the console's colour rather than a halo: it reads clearly over the map's
    // own labels and markers and is not taken for one of them.
    s.plateColor = QColor(10, 25, 58, 220);
    QFont font;
    font.setPixelSize(int(kTakeOffFont));
    // The text is centred on the offset: its left edge sits 16 pixels right of the star.
    const double width = QFontMetricsF(font).horizontalAdvance(s.text);
    s.textOffset = {kStarSize / 2 + kTakeOffLabelGap + width / 2, 0};
    return s;
}

MarkerStyle waypoint(int number)
{
    MarkerStyle s;
    s.shape = MarkerStyle::Shape::Ellipse;
    s.size = {18, 18};
    s.fill = Qt::white;
    s.stroke = Qt::black;
    s.strokeWidth = 1;
    s.text = QString::number(number);
    s.textColor = Qt::black;
    s.fontSize = 12;
    s.textOffset = {0, -1};
    return s;
}

} // namespace routeart

static LineStyle legStyle()
{
    LineStyle s;
    s.under = Stroke{Qt::black, 4, {}};
    s.over = Stroke{Qt::white, 2, {}};
    return s;
}

RouteLegLine::RouteLegLine(QString id, geo::LngLat from, geo::LngLat to, double dist, double bearing, QObject *parent)
    : MapLine(std::move(id), {from, to}, legStyle(), parent), m_from(from), m_to(to)
{
    setLeg(from, to, dist, bearing);
    renderText();
}

void RouteLegLine::setLeg(geo::LngLat from, geo::LngLat to, double dist, double bearing)
{
    const QStringList lines{QString::number(dist) + QLatin1Char('m'), QString::number(bearing) + QStringLiteral("°")};
    const bool turned = bearing > 180;
    if (from != m_from || to != m_to) {
        m_from = from;
        m_to = to;
        setPath({from, to});
    }
    if (lines == m_lines && turned == m_turned)
        return;
    m_lines = lines;
    m_turned = turned;
    if (!m_text.isNull()) {
        renderText();
        emit changed();
    }
}

void RouteLegLine::renderText()
{
    m_turnedAngle = qQNaN();
    QFont font;
    font.setPixelSize(int(kLegFont));
    const QFontMetricsF metrics(font);
    QPainterPath text;
    double y = metrics.ascent();
    for (const QString &line : std::as_const(m_lines)) {
        text.addText(-metrics.horizontalAdvance(line) / 2, y, font, line);
        y += metrics.height() + kLegLineSpacing;
    }
    const QRectF bounds = text.boundingRect().adjusted(-2, -2, 2, 2);
    m_text = QImage(bounds.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    m_text.fill(Qt::transparent);
    QPainter p(&m_text);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-bounds.topLeft());
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd4, 0x00));
    p.drawPath(text);
}

// The label is centred on the leg, its bottom 3 pixels above the line, read from the first point
// to the second (or the other way round when turned).
void RouteLegLine::draw(QPainter &painter, const MapCamera &camera) const
{
    const QList<geo::LngLat> ends = path();
    QPointF a, b;
    if (!isShown() || ends.size() < 2 || !camera.toScreen(ends[0], &a) || !camera.toScreen(ends[1], &b))
        return;
    const QLineF line(a, b);
    double angle = -line.angle(); // the painter turns clockwise
    if (m_turned)
        angle += 180;
    angle = std::round(std::remainder(angle, 360.0) * 2) / 2; // half degrees are enough for text
    if (angle != m_turnedAngle) {
        // The label turned about the middle of the leg, drawn once for this angle.
        QTransform turn;
        turn.rotate(angle);
        const QRectF local(-m_text.width() / 2.0, -kLegLabelLift - m_text.height(), m_text.width(), m_text.height());
        const QRect box = turn.mapRect(local).toAlignedRect();
        m_turnedText = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        m_turnedText.fill(Qt::transparent);
        QPainter p(&m_turnedText);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(-box.topLeft());
        p.rotate(angle);
        p.drawImage(local.topLeft(), m_text);
        p.end();
        m_turnedOffset = box.topLeft();
        m_turnedAngle = angle;
    }
    painter.drawImage((line.center() + m_turnedOffset).toPoint(), m_turnedText);
}

} // namespace pelmora
