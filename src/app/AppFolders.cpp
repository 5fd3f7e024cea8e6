/*
 * Works out the three storage folders, either from the user's system locations or below a given
 * root, and creates them on request.
 */
#include "app/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace pelmora {

AppFolders AppFolders::user()
{
    // This temporary QSettings serves only to learn where the ini file would lie.
    const QString settingsFile =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelmora"), QStringLiteral("Pelmora"))
            .fileName();
    return {QFileInfo(settingsFile).absolutePath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
}

AppFolders AppFolders::under(const QString &root)
{
    return {root + QStringLiteral("/config"), root + QStringLiteral("/data"), root + QStringLiteral("/cache")};
}

bool AppFolders::make() const
{
    QDir dir;
    // Existing folders count as success; the first failure skips the rest.
    return dir.mkpath(config) && dir.mkpath(data) && dir.mkpath(cache);
}

} // namespace pelmora
