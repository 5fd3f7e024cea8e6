/*
 * Looks up request headers, recognises control paths and builds JSON error replies.
 */
#include "http/HttpTypes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sim {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // A header sent twice yields its first value.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// For the path "/" value(0) is an empty string, so the root is no control path.
bool isControlPath(const HttpRequest &request) { return request.segments().value(0) == QLatin1String("sim"); }

HttpReply jsonError(int status, int code, const QString &msg)
{
    const QJsonObject body{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
    return HttpReply{status, QByteArrayLiteral("application/json"), QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
}

} // namespace sim
