#pragma once

#include "app/Clock.h"
#include "stick/StickProfiles.h"

#include <QList>
#include <QObject>
#include <QString>

struct _SDL_Joystick;

namespace pelmora {

// The USB transmitter or gamepad the pilot flies with, read through SDL's joystick subsystem only
// (no video, no threads of its own), polled on the GUI thread by the injected clock. One device is
// open at a time: the first one present; when it goes away, the next one present, if any.
// Nothing touches SDL before start().
class StickDevices : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 PollMs = 5;

    explicit StickDevices(Clock &clock, QObject *parent = nullptr);
    ~StickDevices() override;

    // Opens SDL's joystick subsystem and starts polling; false when SDL cannot be started.
    bool start();
    void stop();
    // One poll now: device arrivals and departures, then the open device's axes.
    void poll();

    bool hasDevice() const { return m_joystick != nullptr; }
    QString name() const { return m_name; }
    DeviceId id() const { return m_id; }
    // The open device's axes as it reports them (−32768..32767); empty without a device.
    QList<int> axes() const { return m_axes; }

signals:
    // A device was opened; name, id and axes are its own already.
    void attached();
    // The open device went away; name, id and axes are cleared already.
    void detached();
    void axesChanged();

private:
    void openFirst();
    void close();
    void readAxes();

    Clock &m_clock;
    TimerHandle m_poll;
    bool m_started = false;
    _SDL_Joystick *m_joystick = nullptr;
    int m_instance = -1;
    QString m_name;
    DeviceId m_id;
    QList<int> m_axes;
};

} // namespace pelmora
