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
    QString path;       // the routed path (see routedPath), e.g. "/api/train/v1/airfields/3"
    QStringList args;   // the {…} segments of the matched route, in order
    QUrlQuery query;
    HttpHeaders headers;
    QByteArray body;

    // The path's segments, as routes match them.
    QStringList segments() const { return path.split(u'/', Qt::SkipEmptyParts); }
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

// Whether the request is for the local control interface: its first routed segment is "sim".
bool isControlPath(const HttpRequest &request);

// {"code": code, "msg": msg} with the given HTTP status.
HttpReply jsonError(int status, int code, const QString &msg);

} // namespace sim
