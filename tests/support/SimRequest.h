#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QUrl>

namespace testsupport {

// Sends one request to the simulator at base (path may carry a query; a token, when given, goes in the
// Authorization header) and gives the answer's JSON object, empty when none came within waitMs.
inline QJsonObject simRequest(QNetworkAccessManager &nam, const QUrl &base, const QByteArray &verb, const QString &path,
                              const QByteArray &body, int waitMs, const QString &token = {})
{
    QUrl url = base;
    url.setPath(path.section('?', 0, 0));
    url.setQuery(path.section('?', 1));
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply *reply = nam.sendCustomRequest(req, verb, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(waitMs);
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object();
}

// A token for a demo account of the simulator, by password: the demo teacher's, or the demo
// student YH240001's; empty when refused.
inline QString simToken(QNetworkAccessManager &nam, const QUrl &base, bool student, int waitMs)
{
    const QString scene = simRequest(nam, base, "GET", QStringLiteral("/api/user/wechat/mini/qrcode"), {}, waitMs)
                              .value(QStringLiteral("data")).toObject().value(QStringLiteral("sceneId")).toString();
    const QJsonObject body = student ? QJsonObject{{"sn", "YH240001"}, {"password", "pelmora2024"}, {"sceneId", scene}}
                                     : QJsonObject{{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}};
    const QString path = student ? QStringLiteral("/api/user/student/token") : QStringLiteral("/api/user/user/token");
    return simRequest(nam, base, "POST", path, QJsonDocument(body).toJson(), waitMs)
        .value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString();
}

} // namespace testsupport
