#include "config/GcsSettingsPages.h"

#include <cmath>

namespace pelmora {

FlightSettingsPage::FlightSettingsPage(QObject *parent) : ParamPage(parent)
{
    setPage(QStringLiteral("FlightSettingView"));
}

bool FlightSettingsPage::linkLossOn(std::optional<double> time)
{
    return time && *time != 0;
}

std::optional<double> FlightSettingsPage::linkLossWrite(std::optional<double> time, bool on)
{
    if (!on)
        return 0.0;
    if (linkLossOn(time))
        return std::nullopt;
    return DefaultLinkLossSeconds;
}

void FlightSettingsPage::setLinkLoss(bool on)
{
    if (const auto v = linkLossWrite(value(paramid::LinkLossTime), on))
        write(paramid::LinkLossTime, *v);
}

BatterySettingsPage::BatterySettingsPage(QObject *parent) : ParamPage(parent)
{
    setPage(QStringLiteral("BatterySettingView"));
}

namespace {
quint32 bits(std::optional<double> packed)
{
    if (!packed || !std::isfinite(*packed) || *packed < 0)
        return 0;
    return quint32(std::fmod(std::floor(*packed), 4294967296.0));
}
} // namespace

int BatterySettingsPage::actionOf(std::optional<double> packed, int level)
{
    return int((bits(packed) >> (level == 2 ? 4 : 0)) & 15);
}

quint32 BatterySettingsPage::withAction(std::optional<double> packed, int level, int action)
{
    const quint32 current = bits(packed);
    const quint32 a = quint32(action) & 15;
    if (level == 2)
        return (a << 4) | (current & 15);
    return (((current >> 4) & 15) << 4) | a;
}

void BatterySettingsPage::setAction(int level, int action)
{
    write(paramid::FailsafeActions, withAction(value(paramid::FailsafeActions), level, action));
}

} // namespace pelmora
