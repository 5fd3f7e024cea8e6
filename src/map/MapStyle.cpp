/*
 * Turns strokes into pens and applies style maps to existing values. A key that is absent, or a
 * colour or number that cannot be read, leaves the old value in place.
 */
#include "map/MapStyle.h"

#include <cmath>

namespace pelmora {

QPen Stroke::pen(double widthScale) const
{
    QPen p(color, width * widthScale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (!dash.isEmpty()) {
        // Round caps would lengthen the dashes into the gaps. Qt counts the pattern in pen widths,
        // so 4, 2 at width 3 means 12 on and 6 off.
        p.setCapStyle(Qt::FlatCap);
        p.setDashPattern(dash);
    }
    return p;
}

void Stroke::update(const QVariantMap &style, const QString &prefix)
{
    const auto key = [&](const char *name) {
        // With no prefix "Width" is looked up as width; with "under" it is underWidth.
        return prefix.isEmpty() ? QString::fromLatin1(name).toLower()
                                : prefix + QString::fromLatin1(name);
    };
    updateColor(style, key("Color"), &color);
    updateNumber(style, key("Width"), &width);
    if (style.contains(key("Dash"))) {
        dash.clear();
        const QVariantList values = style.value(key("Dash")).toList();
        for (const QVariant &v : values)
            if (v.toDouble() > 0)
                dash.append(v.toDouble());
        // Counted after dropping values that are not positive: 4, 0, 2 stays as 4, 2, while 4, 2,
        // 1 gives a solid line.
        if (dash.size() % 2)
            dash.clear(); // a pattern needs dash and gap pairs
    }
}

void updateColor(const QVariantMap &style, const QString &key, QColor *color)
{
    if (!style.contains(key))
        return;
    const QVariant v = style.value(key);
    const QColor c = v.metaType().id() == QMetaType::QColor ? v.value<QColor>() : QColor(v.toString());
    if (c.isValid())
        *color = c;
}

void updateNumber(const QVariantMap &style, const QString &key, double *number)
{
    bool ok = false;
    // A missing key yields an invalid variant, for which ok is false.
    const double v = style.value(key).toDouble(&ok);
    if (ok && std::isfinite(v))
        *number = v;
}

void updateText(const QVariantMap &style, const QString &key, QString *text)
{
    if (style.contains(key))
        *text = style.value(key).toString();
}

} // namespace pelmora
