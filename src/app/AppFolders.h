#pragma once

#include <QString>

namespace pelmora {

// The station's three folders, chosen once at process start and handed to whatever stores files:
// configuration (the settings file and the session), data (the credential fallback and records)
// and cache (map tiles). Tests and the demo pass their own; nothing else asks the system for them.
struct AppFolders {
    QString config;
    QString data;
    QString cache;

    // The user's own folders ("~/.config/Pelmora", the application data and cache locations).
    static AppFolders user();
    // "config", "data" and "cache" below root.
    static AppFolders under(const QString &root);

    QString settingsFile() const { return config + QStringLiteral("/Pelmora.ini"); }
    QString sessionFile() const { return config + QStringLiteral("/session.ini"); }
    QString tileCache() const { return cache + QStringLiteral("/tiles"); }
    // Creates the folders that are missing; false when one cannot be made.
    bool make() const;
};

} // namespace pelmora
