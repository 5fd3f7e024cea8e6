#pragma once

#include "http/HttpTypes.h"

#include <vector>

namespace sim {

// Routes requests by method and path. Patterns are absolute paths whose segments are literals or "{name}",
// which matches any one non-empty segment and is handed to the handler in HttpRequest::args.
class Router {
public:
    void add(const QByteArray &method, const QString &pattern, HttpHandler handler);
    // Runs the matching handler; 404 or 405 envelopes when nothing matches.
    HttpReply dispatch(HttpRequest request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        HttpHandler handler;
    };
    static bool matches(const Route &route, const QStringList &segments, QStringList *args);
    std::vector<Route> m_routes;
};

} // namespace sim
