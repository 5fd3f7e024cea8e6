#pragma once
// The calibration screen's world for Qt Quick tests and scene snapshots: the stick store over its
// own profile folder on a manual clock, and one SDL virtual joystick the scene plugs in and moves.

#include "VirtualStick.h"
#include "app/ManualClock.h"
#include "stick/StickInput.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <memory>

namespace sticktest {

class StickWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::StickInput *input READ input NOTIFY inputChanged)
public:
    static constexpr pelmora::DeviceId Transmitter{0x1209, 0x4f54};

    StickWorld()
    {
        qmlRegisterUncreatableType<pelmora::StickInput>("Pelmora", 1, 0, "StickInput",
                                                         QStringLiteral("built by the composition root"));
        reset();
    }
    ~StickWorld() override
    {
        m_stick.reset();
        m_input.reset();
    }

    pelmora::StickInput *input() const { return m_input.get(); }

    // A fresh store and an empty profile folder, nothing plugged in.
    Q_INVOKABLE void reset()
    {
        m_stick.reset();
        m_input.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_profiles = std::make_unique<pelmora::StickProfiles>(m_dir->path());
        m_input = std::make_unique<pelmora::StickInput>(m_clock, *m_profiles);
        QQmlEngine::setObjectOwnership(m_input.get(), QQmlEngine::CppOwnership);
        m_input->start();
        emit inputChanged();
    }
    Q_INVOKABLE void plug(int axes)
    {
        m_stick = std::make_unique<VirtualStick>(Transmitter, "Trainer TX", axes);
        poll();
    }
    Q_INVOKABLE void move(const QList<int> &axes)
    {
        m_stick->set(axes);
        poll();
    }
    Q_INVOKABLE void unplug()
    {
        m_stick.reset();
        poll();
    }
    Q_INVOKABLE void poll() { m_clock.advance(pelmora::StickDevices::PollMs); }
    // The profile file as saved for the virtual joystick (null when none is).
    Q_INVOKABLE QVariant saved()
    {
        pelmora::StickProfiles again(m_dir->path());
        if (!QFile::exists(again.fileOf(Transmitter)))
            return {};
        return again.load(Transmitter).toJson().toVariantMap();
    }

signals:
    void inputChanged();

private:
    pelmora::ManualClock m_clock;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<pelmora::StickProfiles> m_profiles;
    std::unique_ptr<pelmora::StickInput> m_input;
    std::unique_ptr<VirtualStick> m_stick;
};

} // namespace sticktest
