/*
 * Loads a data folder's settings and, when the token secret is missing, makes one and stores it so
 * later runs load the same bytes. The values are filled in before the file's status is checked, so
 * a caller learns of a failure through error, not from the returned settings.
 */
#include "school/SimSettings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

namespace sim {

SimSettings SimSettings::load(const QString &dataDir, QString *error)
{
    SimSettings s;
    const QString path = QDir(dataDir).filePath(QStringLiteral("settings.ini"));
    QSettings ini(path, QSettings::IniFormat);

    s.tokenSecret = ini.value(QStringLiteral("auth/secret")).toString().toUtf8();
    if (s.tokenSecret.isEmpty()) {
        QByteArray random(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
        // The Base64 text itself serves as the secret and is never decoded here: 32 random bytes
        // become 44 characters.
        s.tokenSecret = random.toBase64();
        ini.setValue(QStringLiteral("auth/secret"), QString::fromLatin1(s.tokenSecret));
    }
    bool ok = false;
    const qint64 lifetime = ini.value(QStringLiteral("auth/tokenLifetimeSeconds")).toLongLong(&ok);
    // Missing, non-numeric, zero or negative values keep the default lifetime.
    if (ok && lifetime > 0)
        s.tokenLifetimeSeconds = lifetime;
    s.demoPassword = ini.value(QStringLiteral("demo/password"), QStringLiteral("pelmora2024")).toString();

    // Written out now so that status() reflects the write and the file exists before its
    // permissions are set.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return s;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return s;
}

} // namespace sim
