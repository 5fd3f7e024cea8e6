/*
 * Merges the device, the keyboard and the calibration into one stick output. Device signals, key
 * events and profile edits each change their own part of the state and then reach update(), which
 * picks the source, feeds m_guard and signals only real differences. Raw axes go through m_profile
 * to m_guard and on to m_sticks; during a capture they also widen m_captures, which
 * finishCapture() writes into the profile. Edits stay in memory until save() passes the profile to
 * m_profiles.
 */
#include "stick/StickInput.h"

#include <QVariantMap>
#include <algorithm>

namespace pelmora {

StickInput::StickInput(Clock &clock, StickProfiles &profiles, QObject *parent)
    : QObject(parent), m_profiles(profiles), m_devices(clock)
{
    connect(&m_devices, &StickDevices::attached, this, &StickInput::onAttached);
    connect(&m_devices, &StickDevices::detached, this, &StickInput::onDetached);
    connect(&m_devices, &StickDevices::axesChanged, this, &StickInput::onAxes);
    // No device is open yet and the keyboard is live, so the first output is the keyboard at rest,
    // with throttle 0.5.
    update();
}

void StickInput::start()
{
    m_devices.start();
}

void StickInput::stop()
{
    // Read before stopping, because m_devices closes its device without emitting detached(); the
    // switch has to be announced here.
    const bool had = hasDevice();
    m_devices.stop();
    if (had)
        deviceSwitched();
}

QString StickInput::hint() const
{
    return hasDevice() ? QString() : KeyboardSticks::hint(m_keyboardMode);
}

void StickInput::setMode(int mode)
{
    if (mode != int(StickMode::Japan) && mode != int(StickMode::America))
        return;
    if (mode == this->mode())
        return;
    // With a device the mode belongs to its profile; without one it goes to the keyboard's
    // separate mode, whose hint text depends on it.
    if (hasDevice()) {
        m_profile.setMode(StickMode(mode));
    } else {
        m_keyboardMode = StickMode(mode);
        emit hintChanged();
    }
    emit profileChanged();
    update();
}

QVariantList StickInput::assignments() const
{
    QVariantList out;
    for (StickAxis stick : AllStickAxes) {
        const AxisAssignment &a = m_profile.assignment(stick);
        const AxisCalibration &c = a.calibration;
        out.append(QVariantMap{{"channel", int(StickProfile::channelOf(m_profile.mode(), stick))},
                               {"axis", a.axis},
                               {"reverse", c.reverse},
                               {"oneSided", c.oneSided},
                               {"deadband", c.deadband},
                               {"expo", c.expo},
                               {"calibrated", c.isCalibrated()},
                               {"min", c.min},
                               {"centre", c.centre},
                               {"max", c.max}});
    }
    return out;
}

QList<int> StickInput::travels() const
{
    QList<int> out;
    for (const AxisCapture &c : m_captures)
        out.append(c.travel());
    return out;
}

bool StickInput::keyPressed(int key)
{
    if (!m_keyboard.press(key))
        return false;
    // After a lost device, only a flying key being pressed brings the keyboard back; a release
    // does not.
    m_keyboardLive = true;
    update();
    return true;
}

bool StickInput::keyReleased(int key)
{
    if (!m_keyboard.release(key))
        return false;
    update();
    return true;
}

void StickInput::releaseKeys()
{
    m_keyboard.releaseAll();
    update();
}

void StickInput::startCapture()
{
    if (!hasDevice())
        return;
    // One fresh capture per raw axis, whether or not a stick uses it; calling this again drops the
    // travel gathered so far.
    m_captures = QList<AxisCapture>(m_devices.axes().size());
    m_capturing = true;
    m_centreTaken = false;
    onAxes(); // the sticks' positions now are the first samples
    emit captureChanged();
}

bool StickInput::takeCentre()
{
    if (!m_capturing)
        return false;
    bool any = false;
    // The call stands left of ||, so every axis takes its centre even after an earlier one has
    // succeeded.
    for (AxisCapture &c : m_captures)
        any = c.takeCentre() || any;
    m_centreTaken = any;
    emit captureChanged();
    return any;
}

void StickInput::finishCapture()
{
    if (!m_capturing)
        return;
    for (StickAxis stick : AllStickAxes) {
        AxisAssignment a = m_profile.assignment(stick);
        // A stick with no axis (−1), or one beyond the captured axes, keeps its old calibration.
        if (a.axis >= 0 && a.axis < m_captures.size()) {
            a.calibration = m_captures[a.axis].applyTo(a.calibration);
            m_profile.setAssignment(stick, a);
        }
    }
    // Clears m_captures, so it must come after the loop that reads them.
    cancelCapture();
    emit profileChanged();
    update();
}

void StickInput::cancelCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_centreTaken = false;
    m_captures.clear();
    emit captureChanged();
    emit rawAxesChanged(); // travels are gone
}

// Applies a change to a copy of the assignment and stores it only if it differs, so setting the
// same value again emits nothing. An index outside AllStickAxes is ignored.
template <typename F> void StickInput::edit(int stick, F change)
{
    if (stick < 0 || stick >= int(AllStickAxes.size()))
        return;
    const StickAxis s = AllStickAxes[std::size_t(stick)];
    AxisAssignment a = m_profile.assignment(s);
    change(a);
    if (a == m_profile.assignment(s))
        return;
    m_profile.setAssignment(s, a);
    emit profileChanged();
    update();
}

void StickInput::setAxis(int stick, int axis)
{
    // Any negative axis becomes −1, so −5 is stored as −1; there is no upper limit here.
    edit(stick, [axis](AxisAssignment &a) { a.axis = std::max(-1, axis); });
}

void StickInput::setReverse(int stick, bool reverse)
{
    edit(stick, [reverse](AxisAssignment &a) { a.calibration.reverse = reverse; });
}

void StickInput::setOneSided(int stick, bool oneSided)
{
    edit(stick, [oneSided](AxisAssignment &a) { a.calibration.oneSided = oneSided; });
}

void StickInput::setDeadband(int stick, double deadband)
{
    edit(stick, [deadband](AxisAssignment &a) {
        a.calibration.deadband = std::clamp(deadband, 0.0, AxisCalibration::MaxDeadband);
    });
}

void StickInput::setExpo(int stick, double expo)
{
    edit(stick, [expo](AxisAssignment &a) { a.calibration.expo = std::clamp(expo, 0.0, 1.0); });
}

bool StickInput::save()
{
    return hasDevice() && m_profiles.save(m_devices.id(), m_profile);
}

void StickInput::onAttached()
{
    // The device's id is already set when attached() arrives, so it can pick the profile.
    m_profile = m_profiles.load(m_devices.id());
    deviceSwitched();
}

void StickInput::onDetached()
{
    cancelCapture();
    m_profile = StickProfile();
    // Must be cleared before deviceSwitched(): its update() then releases the guard instead of
    // feeding the resting keyboard, whose throttle would be 0.5. deviceLost() follows once the
    // sticks are released.
    m_keyboardLive = false;
    deviceSwitched();
    emit deviceLost();
}

// Another device (or none) flies now: held keys are let go and everything shown follows.
void StickInput::deviceSwitched()
{
    m_keyboard.releaseAll();
    emit deviceChanged();
    emit hintChanged();
    emit profileChanged();
    emit rawAxesChanged();
    update();
}

void StickInput::onAxes()
{
    const QList<int> axes = m_devices.axes();
    // Outside a capture the list is empty and the loop does nothing; the double bound covers a
    // differing number of axes.
    for (int i = 0; i < m_captures.size() && i < axes.size(); ++i)
        m_captures[i].sample(axes[i]);
    emit rawAxesChanged();
    update();
}

void StickInput::update()
{
    // mayArm() is computed from m_guard, so the old answer must be taken before the guard is fed.
    const bool wasMayArm = mayArm();
    // An open device comes before the keyboard even when keys are held; with neither in use, the
    // guard goes to its released state.
    if (hasDevice())
        m_guard.feed(m_profile.sticks(m_devices.axes()));
    else if (m_keyboardLive)
        m_guard.feed(m_keyboard.sticks(m_keyboardMode));
    else
        m_guard.releaseInput();
    const Sticks now = m_guard.output();
    if (!(now == m_sticks)) {
        m_sticks = now;
        emit sticksChanged();
    }
    if (mayArm() != wasMayArm)
        emit mayArmChanged();
}

} // namespace pelmora
