#pragma once

#include <QColor>
#include <QList>
#include <QPen>
#include <QVariantMap>

namespace pelmora {

// One line style: colour, width in screen pixels and an optional dash pattern (in line widths).
struct Stroke {
    QColor color = Qt::transparent;
    double width = 0;
    QList<qreal> dash;

    bool isVisible() const { return width > 0 && color.alpha() > 0; }
    // widthScale: canvas pixels per screen pixel.
    QPen pen(double widthScale = 1) const;
    // Takes "<prefix>Color", "<prefix>Width" and "<prefix>Dash" (a list of numbers) from a style map.
    void update(const QVariantMap &style, const QString &prefix);
};

// Reads the named entries of a style map that are present; the others keep their values.
void updateColor(const QVariantMap &style, const QString &key, QColor *color);
void updateNumber(const QVariantMap &style, const QString &key, double *number);
void updateText(const QVariantMap &style, const QString &key, QString *text);

} // namespace pelmora
