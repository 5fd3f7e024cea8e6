#pragma once

#include "files/FileStore.h"
#include "http/HttpTypes.h"
#include "school/School.h"

#include <functional>

namespace sim {

class SimServer;
class TokenService;

// What every endpoint handler works with.
struct RestContext {
    School &school;
    const TokenService &tokens;
    SimServer &server;
    FileStore files;

    using SignedHandler = std::function<HttpReply(const HttpRequest &, const Account &caller)>;
    // Registers a route whose handler runs only for a valid, unexpired token of an existing account;
    // anything else is answered with HTTP 401 {code: 401, msg}.
    void addSigned(const QByteArray &method, const QString &pattern, SignedHandler handler);
    void addOpen(const QByteArray &method, const QString &pattern, HttpHandler handler);

    // Stored file addresses are kept as "/files/<name>" so they survive a port change; clients see them whole.
    QString publicUrl(const QString &stored) const;
    // The stored form of a picture address from a client: empty, or an address an upload handed out for a file
    // that exists. Nothing for anything else.
    std::optional<QString> storedUrl(const QString &given) const;
};

} // namespace sim
