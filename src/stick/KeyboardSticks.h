#pragma once

#include "stick/StickProfile.h"

#include <QSet>
#include <QString>

namespace pelmora {

// The keyboard as a pair of sticks when no transmitter is plugged in: W/S and A/D are the left
// stick, the arrow keys the right one; the stick mode decides which vertical is the throttle
// ("美国手": W/S climb and descend). A held key moves its stick to 0.6 of its travel, with Shift
// to the end; every stick springs back to centre when its keys are released, the throttle too,
// so a released keyboard holds the height.
class KeyboardSticks {
public:
    static constexpr double Part = 0.6;

    // Qt key codes; true when the key moves a stick (or is Shift). Auto-repeats are ignored by the
    // caller's choice: pressing a held key again changes nothing.
    bool press(int key);
    bool release(int key);
    // Focus left the window: no release will come for the held keys.
    void releaseAll() { m_held.clear(); }

    Sticks sticks(StickMode mode) const;
    // One line telling the pilot which keys fly.
    static QString hint(StickMode mode);

private:
    double stick(StickAxis stick) const;

    QSet<int> m_held;
};

} // namespace pelmora
