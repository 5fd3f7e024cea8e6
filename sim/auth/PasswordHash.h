#pragma once

#include <QString>

namespace sim {

// Salted PBKDF2-HMAC-SHA256 password hashes, stored as "pbkdf2$<iterations>$<salt b64>$<hash b64>".
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);

} // namespace sim
