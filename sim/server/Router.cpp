/*
 * Keeps routes in the order they were added and runs the first whose path and method both fit.
 * Where a literal and a "{name}" pattern overlap for one method, the one added first therefore
 * wins.
 */
#include "server/Router.h"

namespace sim {

void Router::add(const QByteArray &method, const QString &pattern, HttpHandler handler)
{
    // Empty parts are dropped, so "/api/x/{id}" is stored as "api", "x", "{id}".
    m_routes.push_back(Route{method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler)});
}

bool Router::matches(const Route &route, const QStringList &segments, QStringList *args)
{
    if (route.segments.size() != segments.size())
        return false;
    QStringList captured;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &want = route.segments[i];
        if (want.startsWith(QLatin1Char('{')) && want.endsWith(QLatin1Char('}')))
            captured.append(segments[i]);
        else if (want != segments[i])
            return false;
    }
    *args = captured;
    return true;
}

HttpReply Router::dispatch(HttpRequest request) const
{
    const QStringList segments = request.segments();
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        QStringList args;
        if (!matches(route, segments, &args))
            continue;
        // The search goes on, as a later route may have the same path with the right method; only
        // if none does is the answer 405 instead of 404.
        pathKnown = true;
        if (route.method != request.method)
            continue;
        request.args = args;
        return route.handler(request);
    }
    if (pathKnown)
        return jsonError(405, 405, QStringLiteral("不支持的请求方法: %1").arg(QString::fromLatin1(request.method)));
    return jsonError(404, 404, QStringLiteral("接口不存在: %1").arg(request.path));
}

} // namespace sim
