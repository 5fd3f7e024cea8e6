#include "rest/RestContext.h"

#include "auth/Jwt.h"
#include "rest/Envelope.h"
#include "rest/Routes.h"
#include "server/SimServer.h"

#include <QRegularExpression>

namespace sim {

void RestContext::addSigned(const QByteArray &method, const QString &pattern, SignedHandler handler)
{
    server.addRoute(method, pattern, [this, handler = std::move(handler)](const HttpRequest &request) {
        const auto verified = tokens.verifyBearer(request.header("authorization"));
        if (const auto *error = std::get_if<TokenError>(&verified))
            return jsonError(401, 401, tokenErrorText(*error));
        const auto &claims = std::get<TokenClaims>(verified);
        const auto caller = school.account(claims.role, claims.accountId);
        if (!caller)
            return jsonError(401, 401, QStringLiteral("账号不存在，请重新登录"));
        return handler(request, *caller);
    });
}

void RestContext::addOpen(const QByteArray &method, const QString &pattern, HttpHandler handler)
{
    server.addRoute(method, pattern, std::move(handler));
}

QString RestContext::publicUrl(const QString &stored) const
{
    return stored.startsWith(QLatin1String("/files/")) ? server.origin() + stored : stored;
}

QString RestContext::storedUrl(const QString &given) const
{
    static const QRegularExpression ours(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+(/files/[0-9a-f]{32}\\.(jpg|png|gif))$"));
    const auto match = ours.match(given);
    return match.hasMatch() ? match.captured(1) : given;
}

HttpReply teachersOnlyReply() { return forbidden(QStringLiteral("仅教员可以执行此操作")); }

std::optional<qint64> idArgument(const HttpRequest &request)
{
    bool isNumber = false;
    const qint64 id = request.args.value(0).toLongLong(&isNumber);
    if (!isNumber || id <= 0)
        return std::nullopt;
    return id;
}

} // namespace sim
