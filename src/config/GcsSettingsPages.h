#pragma once

#include "config/ParamPage.h"

#include <optional>

namespace pelmora {

// The flight settings page: its record plus the link-loss switch, which is no parameter of its
// own but shows whether the link-loss time is non-zero.
class FlightSettingsPage : public ParamPage {
    Q_OBJECT
    Q_PROPERTY(bool linkLossOn READ linkLossOn NOTIFY valuesChanged)
public:
    static constexpr double DefaultLinkLossSeconds = 3;

    explicit FlightSettingsPage(QObject *parent = nullptr);

    // On while the time holds a non-zero value (an empty slot is off).
    static bool linkLossOn(std::optional<double> time);
    // What picking the switch writes to the time: nothing when turning on an already non-zero
    // time, else 3 (on) or 0 (off).
    static std::optional<double> linkLossWrite(std::optional<double> time, bool on);

    bool linkLossOn() const { return linkLossOn(value(paramid::LinkLossTime)); }
    Q_INVOKABLE void setLinkLoss(bool on);
};

// The battery page: its record plus the two fail-safe actions packed in one parameter, level 1 in
// bits 0..3 and level 2 in bits 4..7 (an empty slot counts as 0). An action change made while an
// earlier one awaits its read-back waits for it and is composed from the value read back (from the
// value written when none came back), so the two levels never undo each other.
class BatterySettingsPage : public ParamPage {
    Q_OBJECT
public:
    explicit BatterySettingsPage(QObject *parent = nullptr);

    // The action of level 1 or 2 held in packed.
    static int actionOf(std::optional<double> packed, int level);
    // packed with the action of level replaced; only bits 0..7 survive.
    static quint32 withAction(std::optional<double> packed, int level, int action);

    // The action of a level as the record holds it (NOTIFY: valuesChanged).
    Q_INVOKABLE int action(int level) const { return actionOf(value(paramid::FailsafeActions), level); }
    // Writes the packed value with the level's action replaced, composed from the record.
    Q_INVOKABLE void setAction(int level, int action);

private:
    void writeQueuedActions();

    std::optional<int> m_queued[2]; // the latest pick of level 1 and 2 not yet written
    bool m_writing = false;         // a write of the actions awaits its read-back
    std::optional<double> m_unconfirmed; // the last value written, when its read-back never came
};

} // namespace pelmora
