/*
 * Stores stick profiles as JSON files and falls back to the default profile when a file is
 * unusable. Both load and save find the file through fileOf, and save adds the device key that
 * load checks before it accepts the content. load and save also share the set of reported paths:
 * load adds to it through reportOnce, and a successful save clears the entry.
 */
#include "stick/StickProfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>

namespace pelmora {

Q_LOGGING_CATEGORY(lcStick, "pelmora.stick")

namespace {

// A profile is a few hundred bytes; anything this large is not one.
constexpr qint64 kMaxFileSize = 64 * 1024;

QString hex4(quint16 v)
{
    // Pads to four digits, so 10 gives "000a" and file names keep a fixed width.
    return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
}

} // namespace

QString DeviceId::key() const
{
    return hex4(vendor) + QLatin1Char(':') + hex4(product);
}

StickProfiles::StickProfiles(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder) {}

QString StickProfiles::fileOf(DeviceId device) const
{
    // Joined with '-' rather than the ':' of key(), which Windows doesn't allow in file names.
    return m_folder + QLatin1Char('/') + hex4(device.vendor) + QLatin1Char('-') + hex4(device.product)
        + QStringLiteral(".json");
}

StickProfile StickProfiles::load(DeviceId device)
{
    const QString path = fileOf(device);
    QFile file(path);
    if (!file.exists())
        return {};

    std::optional<StickProfile> profile;
    if (file.size() <= kMaxFileSize && file.open(QIODevice::ReadOnly)) {
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        // Content that doesn't parse gives an empty object and fails here too, as does a file
        // copied from another device.
        if (json.value("device").toString() == device.key())
            profile = StickProfile::fromJson(json);
        // Closed before the rename below, because Windows refuses to rename a file that is open.
        file.close();
    }
    if (profile)
        return *profile;

    // Set aside so the next start does not stumble over it again, and so the user can look at it.
    const QString aside = path + QStringLiteral(".corrupt");
    // QFile::rename doesn't overwrite, so an earlier set-aside copy has to go first.
    QFile::remove(aside);
    if (QFile::rename(path, aside))
        reportOnce(path, QStringLiteral("摇杆配置文件已损坏，已另存为 %1，改用默认配置").arg(QDir::toNativeSeparators(aside)));
    else
        reportOnce(path, QStringLiteral("摇杆配置文件无法读取：%1，改用默认配置").arg(QDir::toNativeSeparators(path)));
    return {};
}

bool StickProfiles::save(DeviceId device, const StickProfile &profile)
{
    QJsonObject json = profile.toJson();
    json.insert("device", device.key());
    QSaveFile file(fileOf(device));
    // The folder must exist before the open. QSaveFile writes to a temporary file and replaces the
    // real one in commit(), so a failure at an earlier step leaves the previous profile intact.
    const bool ok = QDir().mkpath(m_folder) && file.open(QIODevice::WriteOnly)
        && file.write(QJsonDocument(json).toJson()) >= 0 && file.commit();
    if (!ok) {
        const QString message = QStringLiteral("摇杆配置无法保存：%1").arg(QDir::toNativeSeparators(file.fileName()));
        qCWarning(lcStick).noquote() << message;
        emit failed(message);
        return false;
    }
    m_reported.remove(file.fileName()); // a later fault of the new file is news again
    return true;
}

void StickProfiles::reportOnce(const QString &file, const QString &message)
{
    if (m_reported.contains(file))
        return;
    m_reported.insert(file);
    qCWarning(lcStick).noquote() << message;
    emit failed(message);
}

} // namespace pelmora
