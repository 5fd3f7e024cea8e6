#include "faults/RestFaults.h"

namespace sim {

std::optional<RestFaultMode> RestFaultMode::fromJson(const QJsonObject &json, QString *error)
{
    RestFaultMode m;
    m.kind = json.value(QLatin1String("kind")).toString();
    m.delayMs = json.value(QLatin1String("delayMs")).toInt(m.delayMs);
    m.status = json.value(QLatin1String("status")).toInt(m.status);
    m.pathPrefix = json.value(QLatin1String("pathPrefix")).toString(m.pathPrefix);
    static const QStringList kinds{QString(), QStringLiteral("slow"), QStringLiteral("html"), QStringLiteral("unauthorized"),
                                   QStringLiteral("server-error")};
    if (!kinds.contains(m.kind)) {
        *error = QStringLiteral("kind must be slow, html, unauthorized or server-error");
        return std::nullopt;
    }
    if (m.delayMs < 0 || m.delayMs > 120000 || m.status < 500 || m.status > 599 || !m.pathPrefix.startsWith(u'/')) {
        *error = QStringLiteral("delayMs must be 0..120000, status 500..599, pathPrefix an absolute path");
        return std::nullopt;
    }
    return m;
}

QJsonObject RestFaultMode::toJson() const
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("delayMs"), delayMs},
            {QStringLiteral("status"), status},
            {QStringLiteral("pathPrefix"), pathPrefix}};
}

RestFaults::Outcome RestFaults::apply(const HttpRequest &request, HttpReply reply) const
{
    if (m_mode.kind.isEmpty() || !request.path.startsWith(m_mode.pathPrefix) || request.path.startsWith(QLatin1String("/sim/")))
        return {std::move(reply), 0};
    if (m_mode.kind == QLatin1String("slow"))
        return {std::move(reply), m_mode.delayMs};
    if (m_mode.kind == QLatin1String("html"))
        return {{502, QByteArrayLiteral("text/html; charset=utf-8"),
                 QByteArrayLiteral("<html><head><title>502 Bad Gateway</title></head>"
                                   "<body><h1>502 Bad Gateway</h1></body></html>"),
                 {}},
                0};
    if (m_mode.kind == QLatin1String("unauthorized")) {
        if (request.header("authorization").isEmpty())
            return {std::move(reply), 0};
        return {jsonError(401, 401, QStringLiteral("登录已过期，请重新登录")), 0};
    }
    return {jsonError(m_mode.status, m_mode.status, QStringLiteral("服务器内部错误")), 0};
}

} // namespace sim
