/*
 * Adds to the plain parameter pages the two controls that do not map one to one onto a parameter:
 * a switch derived from a time, and two actions sharing one number. The static functions do the
 * arithmetic on optional values, and the members read the record through value() and write the
 * result.
 */
#include "config/GcsSettingsPages.h"

#include "app/Pending.h"

#include <cmath>
#include <utility>

namespace pelmora {

FlightSettingsPage::FlightSettingsPage(QObject *parent) : ParamPage(parent)
{
    setPage(QStringLiteral("FlightSettingView"));
}

bool FlightSettingsPage::linkLossOn(std::optional<double> time)
{
    return time && *time != 0;
}

// For a time of 10, turning on gives no write and keeps the 10, while turning off gives 0. The old
// time is not remembered, so turning on again gives 3.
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
    // A value written to another vehicle is no base for this one's changes.
    connect(this, &ParamPage::linkChanged, this, [this] {
        if (link())
            connect(link(), &DroneLinkStore::headerChanged, this, [this] { m_unconfirmed.reset(); });
    });
}

namespace {
quint32 bits(std::optional<double> packed)
{
    // An empty, negative or non-finite value counts as 0. The fmod below brings the rest under
    // 2^32, since converting a larger double to quint32 is undefined.
    if (!packed || !std::isfinite(*packed) || *packed < 0)
        return 0;
    return quint32(std::fmod(std::floor(*packed), 4294967296.0));
}
} // namespace

int BatterySettingsPage::actionOf(std::optional<double> packed, int level)
{
    return int((bits(packed) >> (level == 2 ? 4 : 0)) & 15);
}

// With 35 (level 2 holds 2, level 1 holds 3), setting level 2 to 4 gives 4 * 16 + 3 = 67, and
// setting level 1 to 5 gives 2 * 16 + 5 = 37.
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
    // A newer pick for the same level replaces the waiting one, so only the latest is written.
    m_queued[level == 2 ? 1 : 0] = action;
    if (!m_writing)
        writeQueuedActions();
}

void BatterySettingsPage::writeQueuedActions()
{
    if (!m_queued[0] && !m_queued[1])
        return;
    std::optional<double> packed = m_unconfirmed ? m_unconfirmed : value(paramid::FailsafeActions);
    for (int level : {1, 2}) {
        // The exchange empties the slot as it is read, so a pick made during the write is seen as
        // new afterwards.
        if (const auto a = std::exchange(m_queued[level - 1], std::nullopt))
            packed = withAction(packed, level, *a);
    }
    m_writing = true;
    thenAlive(writeAndReadBack(paramid::FailsafeActions, *packed), this, [this, written = *packed](bool answered) {
        m_writing = false;
        m_unconfirmed = answered ? std::nullopt : std::optional<double>(written);
        // Picks up what was queued meanwhile; with both slots empty the call returns at once and
        // the chain ends.
        writeQueuedActions();
    });
}

} // namespace pelmora
