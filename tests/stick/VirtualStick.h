#pragma once
// A joystick that exists only inside SDL, with the USB ids and axes a test gives it: plugged in on
// construction (the joystick subsystem must be running), moved with set(), unplugged on unplug()
// or destruction.

#include "stick/StickProfiles.h"

#include <QByteArray>
#include <QList>
#include <SDL.h>

namespace sticktest {

class VirtualStick {
public:
    VirtualStick(pelmora::DeviceId id, const QByteArray &name, int axes) : m_name(name)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.naxes = Uint16(axes);
        desc.vendor_id = id.vendor;
        desc.product_id = id.product;
        desc.name = m_name.constData();
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) {
            m_instance = SDL_JoystickGetDeviceInstanceID(index);
            m_joystick = SDL_JoystickOpen(index);
        }
    }
    ~VirtualStick() { unplug(); }
    VirtualStick(const VirtualStick &) = delete;
    VirtualStick &operator=(const VirtualStick &) = delete;

    bool isPlugged() const { return m_joystick != nullptr; }
    void set(int axis, int value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, Sint16(value)); }
    void set(const QList<int> &values)
    {
        for (int i = 0; i < values.size(); ++i)
            set(i, values[i]);
    }
    void unplug()
    {
        if (!m_joystick)
            return;
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == m_instance)
                SDL_JoystickDetachVirtual(i);
        }
    }

private:
    QByteArray m_name;
    SDL_Joystick *m_joystick = nullptr;
    SDL_JoystickID m_instance = -1;
};

} // namespace sticktest
