#pragma once

#include "auth/Account.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <variant>

namespace sim {

// What a valid token says about its bearer.
struct TokenClaims {
    Role role = Role::Teacher;
    qint64 accountId = 0; // "sub"
    qint64 teacherId = 0; // the teacher's own id, or a student's teacher
    qint64 expiresAt = 0; // "exp", seconds since 1970
};

enum class TokenError { Missing, Malformed, BadSignature, Expired };
QString tokenErrorText(TokenError error);

// HS256 JSON Web Tokens: header {"alg":"HS256","typ":"JWT"}, payload {sub, role, tid, iat, exp}.
class TokenService {
public:
    using SecondsClock = std::function<qint64()>;
    // nowSeconds defaults to the system clock.
    TokenService(QByteArray secret, qint64 lifetimeSeconds, SecondsClock nowSeconds = {});

    QString issue(const Account &account) const;
    std::variant<TokenClaims, TokenError> verify(const QString &token) const;
    // Accepts "Bearer <token>" (as in the Authorization header).
    std::variant<TokenClaims, TokenError> verifyBearer(const QByteArray &authorizationHeader) const;

private:
    QByteArray sign(const QByteArray &signingInput) const;
    QByteArray m_secret;
    qint64 m_lifetime;
    SecondsClock m_now;
};

} // namespace sim
