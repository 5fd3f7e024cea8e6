#pragma once

#include <QString>

namespace sim {

// Settings of one data folder, kept in "<dataDir>/settings.ini" (readable by the owner only).
// Unset values get their defaults; an unset token secret is generated randomly and stored.
struct SimSettings {
    QByteArray tokenSecret;              // [auth] secret
    qint64 tokenLifetimeSeconds = 4 * 3600; // [auth] tokenLifetimeSeconds
    QString demoPassword;                // [demo] password: the password of every seeded account

    static SimSettings load(const QString &dataDir, QString *error);
};

} // namespace sim
