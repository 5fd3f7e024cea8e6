/*
 * Converts raw radio channel values into stick positions and switch positions for display. Nothing
 * is cached here: each getter reads the link's channels afresh, and the link's change signal is
 * passed on to tell listeners to read again. The conversions are static and need no link; without
 * one, the getters work on an empty channel object.
 */
#include "config/RcInput.h"

#include <cmath>

namespace pelmora {

namespace {

QVariantMap stick(double v, double h, std::initializer_list<const char *> texts)
{
    QStringList t;
    for (const char *s : texts)
        t << QString::fromUtf8(s);
    return {{QStringLiteral("v"), v}, {QStringLiteral("h"), h}, {QStringLiteral("texts"), t}};
}

} // namespace

double RcInput::raw(const QJsonObject &channels, int channel)
{
    return channels.value(QStringLiteral("Chan%1Raw").arg(channel)).toDouble(0);
}

double RcInput::stickValue(double raw)
{
    // Without this, a channel with no data would come out as -1 instead of 0.
    const double r = raw == 0 ? 1000 : raw;
    // 1537 gives 0.537, then 53.7, rounded to 54, so 0.54. A raw 2100 gives 1.1.
    return std::round((r - 1000) / 1000 * 100) / 100;
}

int RcInput::switchPosition(double raw)
{
    // 0 is tested first, as it would otherwise pass for the low position. From there 1333 gives 1,
    // 1334 and 1666 give 2, and 1667 gives 3.
    if (raw == 0)
        return 0;
    if (raw < LowSwitch)
        return 1;
    return raw >= HighSwitch ? 3 : 2;
}

QVariantMap RcInput::mapping(int mode, const QList<double> &c)
{
    // value() yields 0 for an index past the end, so a list shorter than four is accepted.
    const double c1 = c.value(0), c2 = c.value(1), c3 = c.value(2), c4 = c.value(3);
    // Only channels 2 and 3 change sides between the modes; 4 stays left and 1 stays right.
    // Channel 3 is inverted in both, so 0.8 becomes 0.2. A mode other than Japan gets the second
    // layout.
    if (mode == Japan)
        return {{QStringLiteral("left"), stick(c2, c4, {"前进", "后退", "左转", "右转"})},
                {QStringLiteral("right"), stick(1 - c3, c1, {"上升", "下降", "左移", "右移"})}};
    return {{QStringLiteral("left"), stick(1 - c3, c4, {"上升", "下降", "左转", "右转"})},
            {QStringLiteral("right"), stick(c2, c1, {"前进", "后退", "左移", "右移"})}};
}

RcInput::RcInput(QObject *parent) : QObject(parent) {}

void RcInput::setLink(DroneLinkStore *link)
{
    if (m_link == link)
        return;
    if (m_link)
        disconnect(m_link, nullptr, this, nullptr);
    m_link = link;
    // Signal to signal: there is no state to update in between.
    if (m_link)
        connect(m_link, &DroneLinkStore::rcChannelsChanged, this, &RcInput::channelsChanged);
    emit linkChanged();
    // The sticks and switches now come from another link, so they must be read again even before
    // new channel data arrives.
    emit channelsChanged();
}

QList<double> RcInput::stickList() const
{
    const QJsonObject ch = channels();
    QList<double> list;
    // Channel names count from 1, list positions from 0.
    for (int i = 1; i <= 4; ++i)
        list << stickValue(raw(ch, i));
    return list;
}

QVariantList RcInput::sticks() const
{
    QVariantList list;
    for (double v : stickList())
        list << v;
    return list;
}

QVariantList RcInput::switches() const
{
    const QJsonObject ch = channels();
    QVariantList list;
    // The list has 16 entries whatever the link reports; a missing channel shows as 0.
    for (int i = 1; i <= 16; ++i)
        list << switchPosition(raw(ch, i));
    return list;
}

QVariantMap RcInput::sticksFor(int mode) const
{
    return mapping(mode, stickList());
}

} // namespace pelmora
