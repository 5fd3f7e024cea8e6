/*
 * Turns passwords into self-describing PBKDF2 strings and checks passwords against them. Both
 * directions go through derive(), which also advances the process-wide counter that
 * passwordDerivations() reports. A stored string carries its own salt and round count, so a check
 * repeats the derivation the hash was made with.
 */
#include "auth/PasswordHash.h"

#include "auth/ConstantTime.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <atomic>

namespace sim {

namespace {
// Affects new hashes only: verifyPassword() takes the count from the stored string, so hashes made
// with another value still verify after a change here.
constexpr int iterations = 20000;

std::atomic<quint64> derivations{0};

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    ++derivations;
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, 32);
}

} // namespace

QString hashPassword(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, so 16 bytes take 4 of them; a length that is not a
    // multiple of 4 would leave its last bytes uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool verifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2"))
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    if (!ok || rounds < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    return constantTimeEquals(derive(password, salt, rounds), QByteArray::fromBase64(parts[3].toLatin1()));
}

bool verifyPasswordOfNobody(const QString &password)
{
    // A hash no password derives to (its digest is all zero bytes), with the real iteration count.
    static const QString nobody = QStringLiteral("pbkdf2$%1$%2$%3")
                                      .arg(iterations)
                                      .arg(QString::fromLatin1(QByteArray(16, 'n').toBase64()),
                                           QString::fromLatin1(QByteArray(32, '\0').toBase64()));
    verifyPassword(password, nobody);
    return false;
}

quint64 passwordDerivations() { return derivations; }

} // namespace sim
