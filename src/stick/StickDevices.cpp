/*
 * Finds a joystick through SDL, holds it open and reports its axes when they change. start() sets
 * up a repeating poll, and each poll updates SDL, drains the joystick events, looks for a device
 * if an event came while none is open, and reads the axes. Members are written before the matching
 * signal goes out, so slots can query the new state. stop() closes the device without emitting
 * detached().
 */
#include "stick/StickDevices.h"

#include <QLoggingCategory>
#include <SDL.h>

namespace pelmora {

Q_DECLARE_LOGGING_CATEGORY(lcStick)

StickDevices::StickDevices(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

StickDevices::~StickDevices()
{
    stop();
}

bool StickDevices::start()
{
    if (m_started)
        return true;
    // SDL must not take over the process's signals nor read devices on a thread of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
    // SDL sees none of our windows: it must not take the station for a background program.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        qCWarning(lcStick) << "joystick subsystem unavailable:" << SDL_GetError();
        return false;
    }
    // Only arrivals and departures are events; the axes are read directly each poll.
    for (Uint32 type : {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP})
        SDL_EventState(type, SDL_IGNORE);
    m_started = true;
    // Picks up a device that is already plugged in without waiting for the first poll.
    openFirst();
    m_poll = m_clock.every(PollMs, [this] { poll(); });
    return true;
}

void StickDevices::stop()
{
    if (!m_started)
        return;
    m_poll.cancel();
    // The device is closed while its subsystem is still running, and after the poll that reads it
    // has been cancelled.
    close();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    m_started = false;
}

void StickDevices::poll()
{
    if (!m_started)
        return;
    SDL_JoystickUpdate();
    SDL_Event events[16];
    bool changed = false;
    int n = 0;
    // Takes up to 16 events at a time until none in the joystick range is left: 20 waiting events
    // come as 16, then 4. Other event types stay in SDL's queue.
    while ((n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED)) > 0) {
        for (int i = 0; i < n; ++i) {
            // A removal event carries the instance id, not the device index, so losing another
            // joystick leaves the open one alone.
            if (events[i].type == SDL_JOYDEVICEREMOVED && events[i].jdevice.which == m_instance) {
                close();
                emit detached();
            }
            changed = true;
        }
    }
    if (changed && !m_joystick)
        openFirst();
    if (m_joystick)
        readAxes();
}

void StickDevices::openFirst()
{
    // A device that fails to open is logged and the next index tried; the loop ends at the first
    // success.
    for (int i = 0; i < SDL_NumJoysticks() && !m_joystick; ++i) {
        m_joystick = SDL_JoystickOpen(i);
        if (!m_joystick)
            qCWarning(lcStick) << "cannot open joystick" << i << SDL_GetError();
    }
    if (!m_joystick)
        return;
    m_instance = SDL_JoystickInstanceID(m_joystick);
    const char *name = SDL_JoystickName(m_joystick);
    m_name = name ? QString::fromUtf8(name) : QString();
    m_id = {SDL_JoystickGetVendor(m_joystick), SDL_JoystickGetProduct(m_joystick)};
    // Starting from an empty list, a device with at least one axis emits axesChanged() here,
    // before attached().
    m_axes.clear();
    readAxes();
    emit attached();
}

void StickDevices::close()
{
    if (m_joystick)
        SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    m_instance = -1;
    m_name.clear();
    m_id = {};
    m_axes.clear();
}

void StickDevices::readAxes()
{
    const int count = std::max(0, SDL_JoystickNumAxes(m_joystick));
    QList<int> axes(count);
    for (int i = 0; i < count; ++i)
        axes[i] = SDL_JoystickGetAxis(m_joystick, i);
    // An unchanged reading emits nothing, so sticks at rest cause no signals however often they
    // are polled.
    if (axes == m_axes)
        return;
    m_axes = axes;
    emit axesChanged();
}

} // namespace pelmora
