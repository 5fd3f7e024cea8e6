/*
 * Posts one scan request to a running simulator and spins the event loop until the reply has
 * finished. The exit code is 0 on success, 1 when the request failed and 2 for bad arguments. A
 * QCoreApplication must exist and must not be in exec() yet.
 */
#include "control/ScanCommand.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <cstdio>

namespace sim {

int runScanCommand(const QStringList &args)
{
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: pelmora-sim scan <base URL, http://127.0.0.1:PORT/api> <scene id> <account>\n");
        return 2;
    }
    QUrl url(args[1]);
    if (!url.isValid() || url.host() != QLatin1String("127.0.0.1")) {
        std::fprintf(stderr, "pelmora-sim scan: the base URL must be an http://127.0.0.1 address\n");
        return 2;
    }
    // Replaces the base URL's path but keeps its port, so a base ending in /api leads to /sim/scan
    // and not to /api/sim/scan.
    url.setPath(QStringLiteral("/sim/scan"));

    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QJsonObject body{{QStringLiteral("sceneId"), args[2]}, {QStringLiteral("account"), args[3]}};
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();

    const QByteArray answer = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    // An error reply can still carry a body, which is printed as it came; errorString() fills in
    // when no body arrived.
    std::fprintf(ok ? stdout : stderr, "%s\n", answer.isEmpty() ? qPrintable(reply->errorString()) : answer.constData());
    reply->deleteLater();
    return ok ? 0 : 1;
}

} // namespace sim
