#pragma once

#include "app/Clock.h"
#include "stick/ArmGuard.h"
#include "stick/AxisCapture.h"
#include "stick/KeyboardSticks.h"
#include "stick/StickDevices.h"
#include "stick/StickProfiles.h"

#include <QList>
#include <QObject>
#include <QVariantList>

namespace pelmora {

// The pilot's sticks for the simulated flight, and the calibration screen's store. With a
// transmitter or gamepad plugged in, its raw axes through its profile (loaded by USB vendor:product);
// without one, the keyboard. A device that goes away is never left applied: the sticks drop to
// the released state (centred, throttle low) and deviceLost is said; the keyboard takes over only
// once a key is pressed, and a device plugged back in is read live from its first poll.
// Throttle is 0..1 (0 low), the other sticks −1..1.
class StickInput : public QObject {
    Q_OBJECT
    Q_PROPERTY(double roll READ roll NOTIFY sticksChanged)
    Q_PROPERTY(double pitch READ pitch NOTIFY sticksChanged)
    Q_PROPERTY(double yaw READ yaw NOTIFY sticksChanged)
    Q_PROPERTY(double throttle READ throttle NOTIFY sticksChanged)
    Q_PROPERTY(bool mayArm READ mayArm NOTIFY mayArmChanged)
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY deviceChanged)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceChanged)
    Q_PROPERTY(QString deviceKey READ deviceKey NOTIFY deviceChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
    Q_PROPERTY(QList<int> rawAxes READ rawAxes NOTIFY rawAxesChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY profileChanged)
    Q_PROPERTY(QVariantList assignments READ assignments NOTIFY profileChanged)
    Q_PROPERTY(bool calibrated READ calibrated NOTIFY profileChanged)
    Q_PROPERTY(bool capturing READ capturing NOTIFY captureChanged)
    Q_PROPERTY(bool centreTaken READ centreTaken NOTIFY captureChanged)
    Q_PROPERTY(QList<int> travels READ travels NOTIFY rawAxesChanged)
public:
    StickInput(Clock &clock, StickProfiles &profiles, QObject *parent = nullptr);

    // Opens the joystick subsystem and starts polling; until then only the keyboard flies.
    Q_INVOKABLE void start();
    // Stops polling and closes the joystick subsystem (nothing runs while no one flies or calibrates).
    Q_INVOKABLE void stop();

    Sticks sticks() const { return m_sticks; }
    double roll() const { return m_sticks.roll; }
    double pitch() const { return m_sticks.pitch; }
    double yaw() const { return m_sticks.yaw; }
    double throttle() const { return m_sticks.throttle; }
    bool mayArm() const { return m_guard.mayArm(); }

    bool hasDevice() const { return m_devices.hasDevice(); }
    QString deviceName() const { return m_devices.name(); }
    QString deviceKey() const { return hasDevice() ? m_devices.id().key() : QString(); }
    // How to fly without a device; empty with one.
    QString hint() const;
    QList<int> rawAxes() const { return m_devices.axes(); }

    // 1 "日本手", 2 "美国手": the device's profile's, or the keyboard's without a device.
    int mode() const { return int(currentMode()); }
    void setMode(int mode);
    const StickProfile &profile() const { return m_profile; }
    // Per physical stick movement (StickAxis order): {channel (StickChannel), axis, reverse,
    // oneSided, deadband, expo, calibrated, min, centre, max}.
    QVariantList assignments() const;
    bool calibrated() const { return m_profile.isCalibrated(); }

    bool capturing() const { return m_capturing; }
    bool centreTaken() const { return m_centreTaken; }
    // Travel captured so far per raw axis (empty when not capturing): shows which axis moves.
    QList<int> travels() const;

    // Keyboard flying: Qt key codes; true when the key is one of the flying keys.
    Q_INVOKABLE bool keyPressed(int key);
    Q_INVOKABLE bool keyReleased(int key);
    // The window lost focus: the held keys are let go.
    Q_INVOKABLE void releaseKeys();

    // Calibration: every raw axis's travel is captured while the pilot moves the sticks to their
    // ends; takeCentre records the rest positions; finishCapture writes min / centre / max into
    // each stick movement's calibration, keeping its reverse, deadband and expo.
    Q_INVOKABLE void startCapture();
    Q_INVOKABLE bool takeCentre();
    Q_INVOKABLE void finishCapture();
    Q_INVOKABLE void cancelCapture();

    // Editing one physical stick movement (StickAxis index); out-of-range values are clamped.
    Q_INVOKABLE void setAxis(int stick, int axis);
    Q_INVOKABLE void setReverse(int stick, bool reverse);
    Q_INVOKABLE void setOneSided(int stick, bool oneSided);
    Q_INVOKABLE void setDeadband(int stick, double deadband);
    Q_INVOKABLE void setExpo(int stick, double expo);
    // Writes the device's profile; false without a device or when it cannot be written.
    Q_INVOKABLE bool save();

signals:
    void sticksChanged();
    void mayArmChanged();
    void deviceChanged();
    void hintChanged();
    void rawAxesChanged();
    void profileChanged();
    void captureChanged();
    // The device went away while in use: the sticks are released; the simulation holds or pauses.
    void deviceLost();

private:
    StickMode currentMode() const { return hasDevice() ? m_profile.mode() : m_keyboardMode; }
    void onAttached();
    void onDetached();
    void deviceSwitched();
    void onAxes();
    void update();
    template <typename F> void edit(int stick, F change);

    StickProfiles &m_profiles;
    StickDevices m_devices;
    KeyboardSticks m_keyboard;
    StickMode m_keyboardMode = StickMode::America;
    // The keyboard flies until a device is lost, and again from the next key press.
    bool m_keyboardLive = true;
    StickProfile m_profile;
    ArmGuard m_guard;
    Sticks m_sticks;
    bool m_capturing = false;
    bool m_centreTaken = false;
    QList<AxisCapture> m_captures;
};

} // namespace pelmora
