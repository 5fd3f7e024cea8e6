#pragma once

#include "stick/StickProfile.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace pelmora {

// A USB input device as its profile is keyed: vendor and product id, never its name.
struct DeviceId {
    quint16 vendor = 0;
    quint16 product = 0;

    // "vvvv:pppp" in lower-case hex.
    QString key() const;
    bool operator==(const DeviceId &) const = default;
};

// The stick profiles, one JSON file per device in a folder given by the owner (the app's data
// folder; tests pass their own). A file that cannot be read or is not a profile is reported once,
// renamed aside to "<file>.corrupt" and the default profile is used.
class StickProfiles : public QObject {
    Q_OBJECT
public:
    explicit StickProfiles(const QString &folder, QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    // The device's file: "<folder>/vvvv-pppp.json".
    QString fileOf(DeviceId device) const;

    // The saved profile, or the default one when none is saved or the file is set aside.
    StickProfile load(DeviceId device);
    // Replaces the device's file whole; false (and `failed`, every time) when it cannot be written.
    bool save(DeviceId device, const StickProfile &profile);

signals:
    // A profile file could not be used (said once per file) or written.
    void failed(const QString &message);

private:
    void reportOnce(const QString &file, const QString &message);

    QString m_folder;
    QSet<QString> m_reported;
};

} // namespace pelmora
