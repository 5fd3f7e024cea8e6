#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>

namespace sim {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method;  // "GET", "POST", ...
    QString path;       // decoded path, e.g. "/api/train/v1/airfields/3"
    QStringList args;   // the {…} segments of the matched route, in order
    QUrlQuery query;
    HttpHeaders headers;
    QByteArray body;

    // Header value by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // Fully decoded query value; empty when absent.
    QString queryValue(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

struct HttpReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    HttpHeaders headers;
};

using HttpHandler = std::function<HttpReply(const HttpRequest &)>;

// {"code": code, "msg": msg} with the given HTTP status.
HttpReply jsonError(int status, int code, const QString &msg);

} // namespace sim
