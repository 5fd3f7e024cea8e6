#pragma once

// Builds unsigned test JWTs: header.payload.signature with a base64url payload.

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace testsupport {

inline QString jwt(const QJsonObject &payload)
{
    const auto enc = [](const QByteArray &b) {
        return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(enc(R"({"alg":"HS256","typ":"JWT"})") + '.'
                               + enc(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + ".c2ln");
}

// A token valid until expSeconds (seconds since 1970).
inline QString jwtExpiring(qint64 expSeconds, const QString &subject = QStringLiteral("u"))
{
    return jwt({{"exp", double(expSeconds)}, {"sub", subject}});
}

} // namespace testsupport
