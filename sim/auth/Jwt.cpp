/*
 * Issues and checks signed login tokens in the JWT format with HMAC-SHA256. Issuing encodes a
 * header and the account's claims, then appends a signature over that encoded text. Checking goes
 * the other way: split, decode, compare the signature, and only then read the claims and the
 * expiry. Both directions share the secret, the clock and the base64 options, so a change to one
 * of these invalidates tokens already handed out or shifts their expiry.
 */
#include "auth/Jwt.h"

#include "auth/ConstantTime.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>

namespace sim {

namespace {
constexpr auto b64url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray encodePart(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(b64url);
}


// Gives nothing unless the part is strict base64url holding a JSON object. Without the abort
// option, illegal characters would be skipped instead of refused.
std::optional<QJsonObject> decodePart(const QByteArray &part)
{
    const auto decoded = QByteArray::fromBase64Encoding(part, b64url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}
} // namespace

QString tokenErrorText(TokenError error)
{
    switch (error) {
    case TokenError::Missing: return QStringLiteral("未登录，请先登录");
    case TokenError::Malformed: return QStringLiteral("登录凭证格式错误");
    case TokenError::BadSignature: return QStringLiteral("登录凭证无效");
    case TokenError::Expired: return QStringLiteral("登录凭证已过期，请重新登录");
    }
    return {};
}

TokenService::TokenService(QByteArray secret, qint64 lifetimeSeconds, SecondsClock nowSeconds)
    : m_secret(std::move(secret)), m_lifetime(lifetimeSeconds), m_now(std::move(nowSeconds))
{
    // An empty clock function falls back to the system time; passing one in lets the caller
    // control expiry.
    if (!m_now)
        m_now = [] { return QDateTime::currentSecsSinceEpoch(); };
}

// Returns the signature as base64url text, so verify() can compare it with the token's third part
// without decoding that.
QByteArray TokenService::sign(const QByteArray &signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256).toBase64(b64url);
}

// The id is written as a string but the times as numbers, and verify() reads them back in just
// these types. Issued at 1000 with a lifetime of 3600, a token carries exp 4600 and is last
// accepted at 4599.
QString TokenService::issue(const Account &account) const
{
    const qint64 now = m_now();
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")}, {QStringLiteral("typ"), QStringLiteral("JWT")}};
    const QJsonObject payload{
        {QStringLiteral("sub"), QString::number(account.id)},
        {QStringLiteral("role"), account.role == Role::Teacher ? QStringLiteral("teacher") : QStringLiteral("student")},
        {QStringLiteral("tid"), account.teacherId},
        {QStringLiteral("iat"), now},
        {QStringLiteral("exp"), now + m_lifetime},
    };
    const QByteArray input = encodePart(header) + '.' + encodePart(payload);
    return QString::fromLatin1(input + '.' + sign(input));
}

std::variant<TokenClaims, TokenError> TokenService::verify(const QString &token) const
{
    if (token.isEmpty())
        return TokenError::Missing;
    const QByteArray raw = token.toLatin1();
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3)
        return TokenError::Malformed;
    const auto header = decodePart(parts[0]);
    const auto payload = decodePart(parts[1]);
    if (!header || !payload)
        return TokenError::Malformed;
    // The token doesn't get to choose its algorithm: any other name, or none, is refused.
    if (header->value(QStringLiteral("alg")).toString() != QLatin1String("HS256"))
        return TokenError::BadSignature;
    // Signs the parts as received, not re-encoded JSON, so member order and spacing can't cause a
    // mismatch.
    if (!constantTimeEquals(sign(parts[0] + '.' + parts[1]), parts[2]))
        return TokenError::BadSignature;

    TokenClaims claims;
    const QString role = payload->value(QStringLiteral("role")).toString();
    bool subOk = false;
    claims.accountId = payload->value(QStringLiteral("sub")).toString().toLongLong(&subOk);
    claims.teacherId = payload->value(QStringLiteral("tid")).toInteger();
    const QJsonValue exp = payload->value(QStringLiteral("exp"));
    // Reached only with a matching signature; an id that isn't a number, a missing expiry or an
    // unknown role still makes the token malformed.
    if (!subOk || !exp.isDouble() || (role != QLatin1String("teacher") && role != QLatin1String("student")))
        return TokenError::Malformed;
    claims.role = role == QLatin1String("teacher") ? Role::Teacher : Role::Student;
    claims.expiresAt = exp.toInteger();
    if (m_now() >= claims.expiresAt)
        return TokenError::Expired;
    return claims;
}

// The prefix must match exactly, including case and the space. "Bearer " with nothing after it
// passes an empty token on and so yields Missing, while another scheme yields Malformed.
std::variant<TokenClaims, TokenError> TokenService::verifyBearer(const QByteArray &authorizationHeader) const
{
    static const QByteArray prefix = "Bearer ";
    if (authorizationHeader.isEmpty())
        return TokenError::Missing;
    if (!authorizationHeader.startsWith(prefix))
        return TokenError::Malformed;
    return verify(QString::fromLatin1(authorizationHeader.mid(prefix.size()).trimmed()));
}

} // namespace sim
