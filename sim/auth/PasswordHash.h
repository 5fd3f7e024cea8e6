#pragma once

#include <QString>

namespace sim {

// Salted PBKDF2-HMAC-SHA256 password hashes, stored as "pbkdf2$<iterations>$<salt b64>$<hash b64>".
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);
// Spends the work of verifying password against a real hash and fails: an unknown account costs what a known one does.
bool verifyPasswordOfNobody(const QString &password);
// Key derivations run so far in this process.
quint64 passwordDerivations();

} // namespace sim
