#pragma once

#include <QImage>

#include "map/Geometry.h"
#include "map/GroundArt.h"
#include "map/MapStyle.h"

namespace pelmora {

// A line drawn with two stacked styles (under, then over) and an optional text label placed
// along its longest visible segment.
struct LineStyle {
    Stroke under;
    Stroke over{QColor(0x25, 0x90, 0xd8), 2, {}};
    QString label;
    QColor labelColor = Qt::white;
    QColor labelHalo = Qt::black;
    double labelSize = 12;
};

// restyle() keys: color, width, dash (the upper style), underColor, underWidth, underDash,
// label, labelColor, labelHalo, labelSize.
class MapLine : public Geometry {
    Q_OBJECT
    Q_PROPERTY(QVariantList path READ pathList WRITE setPathList NOTIFY pathChanged)
public:
    explicit MapLine(QString id, const QList<geo::LngLat> &path = {}, LineStyle style = {}, QObject *parent = nullptr);

    QList<geo::LngLat> path() const;
    // Positions that cannot be drawn are dropped.
    void setPath(const QList<geo::LngLat> &path);
    // QML form: a list of points (x = longitude, y = latitude) or [lng, lat] pairs.
    QVariantList pathList() const;
    void setPathList(const QVariantList &path);

    const LineStyle &style() const { return m_style; }
    void setStyle(const LineStyle &style);
    void restyle(const QVariantMap &style) override;

    bool drawsOnGround() const override { return true; }
    void drawGround(QPainter &painter, const GroundCanvas &canvas) const override;
    // The label, on the screen.
    void draw(QPainter &painter, const MapCamera &camera) const override;
    bool hit(QPointF screen, const MapCamera &camera) const override;
    std::optional<geo::LngLat> anchor() const override;
    void translate(geo::Vec2 unitDelta) override;

signals:
    void pathChanged();

private:
    void renderLabel();

    QList<geo::Vec2> m_units;
    LineStyle m_style;
    mutable GroundArt m_ground;
    QImage m_label; // text with its halo, drawn once per style
};

// Conversions between QML lists of points and positions.
QList<geo::LngLat> positionsFromList(const QVariantList &list);
QVariantList positionsToList(const QList<geo::LngLat> &positions);

} // namespace pelmora
