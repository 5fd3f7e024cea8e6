/*
 * Reads REST fault settings from JSON and applies the mode in effect to each answer. fromJson()
 * validates the whole mode up front, so apply() can use its numbers without checking them again.
 * apply() receives the normal reply and either passes it on, passes it on with timing for the
 * sender to carry out, or puts another reply in its place. It never waits itself.
 */
#include "faults/RestFaults.h"

#include <cmath>
#include <limits>

namespace sim {

namespace {
// Reads an optional whole number that fits an int; anything else is refused, never converted.
bool readInt(const QJsonObject &json, const char *key, int &out)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    const double d = v.toDouble();
    // The range test has to come before the conversion, since casting a double outside int's range
    // is undefined behaviour.
    if (!v.isDouble() || d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    out = int(d);
    return true;
}
} // namespace

std::optional<RestFaultMode> RestFaultMode::fromJson(const QJsonObject &json, QString *error)
{
    RestFaultMode m;
    m.kind = json.value(QLatin1String("kind")).toString();
    // The default status depends on the kind and must be set before the numbers are read, so that
    // a status in the JSON still wins.
    const bool plain = m.kind == QLatin1String("plain");
    if (plain)
        m.status = 200;
    const bool numbers = readInt(json, "delayMs", m.delayMs) && readInt(json, "status", m.status)
        && readInt(json, "chunkBytes", m.chunkBytes) && readInt(json, "intervalMs", m.intervalMs);
    m.body = json.value(QLatin1String("body")).toString();
    m.pathPrefix = json.value(QLatin1String("pathPrefix")).toString(m.pathPrefix);
    // The empty kind is allowed: an empty object therefore gives a valid mode that turns faults
    // off.
    static const QStringList kinds{QString(),
                                   QStringLiteral("slow"),
                                   QStringLiteral("html"),
                                   QStringLiteral("unauthorized"),
                                   QStringLiteral("server-error"),
                                   QStringLiteral("trickle"),
                                   QStringLiteral("plain")};
    if (!kinds.contains(m.kind)) {
        *error = QStringLiteral("kind must be slow, html, unauthorized, server-error, trickle or plain");
        return std::nullopt;
    }
    // The status range is checked for kinds that don't use it too: "plain" with 404 passes, while
    // "slow" or "server-error" with 404 is refused.
    const int minStatus = plain ? 200 : 500;
    if (!numbers || m.delayMs < 0 || m.delayMs > 120000 || m.status < minStatus || m.status > 599 || m.chunkBytes < 1
        || m.intervalMs < 0 || m.intervalMs > 60000 || !m.pathPrefix.startsWith(u'/')) {
        *error = QStringLiteral("delayMs must be 0..120000, status 500..599 (plain: 200..599), chunkBytes at least 1, "
                                "intervalMs 0..60000, pathPrefix an absolute path");
        return std::nullopt;
    }
    return m;
}

QJsonObject RestFaultMode::toJson() const
{
    return {{QStringLiteral("kind"), kind},
            {QStringLiteral("delayMs"), delayMs},
            {QStringLiteral("status"), status},
            {QStringLiteral("chunkBytes"), chunkBytes},
            {QStringLiteral("intervalMs"), intervalMs},
            {QStringLiteral("body"), body},
            {QStringLiteral("pathPrefix"), pathPrefix}};
}

RestFaults::Outcome RestFaults::apply(const HttpRequest &request, HttpReply reply) const
{
    // Control paths are exempt whatever the prefix, so even a pathPrefix of "/" leaves the
    // interface that can change the mode reachable.
    if (m_mode.kind.isEmpty() || !request.path.startsWith(m_mode.pathPrefix) || isControlPath(request))
        return {std::move(reply), 0};
    if (m_mode.kind == QLatin1String("slow"))
        return {std::move(reply), m_mode.delayMs};
    if (m_mode.kind == QLatin1String("trickle"))
        return {std::move(reply), 0, m_mode.chunkBytes, m_mode.intervalMs};
    if (m_mode.kind == QLatin1String("plain")) {
        const QByteArray body = m_mode.body.toUtf8();
        // An empty body goes out without a content type, so "plain" with no text is a bare status.
        return {{m_mode.status, body.isEmpty() ? QByteArray() : QByteArrayLiteral("text/plain; charset=utf-8"), body, {}}, 0};
    }
    if (m_mode.kind == QLatin1String("html"))
        return {{502, QByteArrayLiteral("text/html; charset=utf-8"),
                 QByteArrayLiteral("<html><head><title>502 Bad Gateway</title></head>"
                                   "<body><h1>502 Bad Gateway</h1></body></html>"),
                 {}},
                0};
    if (m_mode.kind == QLatin1String("unauthorized")) {
        // A request without a token gets its normal answer, so a client can still log in while its
        // authorized calls fail.
        if (request.header("authorization").isEmpty())
            return {std::move(reply), 0};
        return {jsonError(401, 401, QStringLiteral("登录已过期，请重新登录")), 0};
    }
    // Reached by the one kind left, "server-error"; the status is used both for HTTP and inside
    // the envelope.
    return {jsonError(m_mode.status, m_mode.status, QStringLiteral("服务器内部错误")), 0};
}

} // namespace sim
