/*
 * Holds what the route groups share: the token check in front of signed handlers, the conversion
 * of file addresses, and the parsing of ids from paths. publicUrl and storedUrl work in opposite
 * directions, one adding the server's origin and the other stripping it.
 */
#include "rest/RestContext.h"

#include "auth/Jwt.h"
#include "rest/Envelope.h"
#include "rest/Routes.h"
#include "server/SimServer.h"

#include <QRegularExpression>
#include <algorithm>

namespace sim {

void RestContext::addSigned(const QByteArray &method, const QString &pattern, SignedHandler handler)
{
    // The wrapper captures this, so the context must stay at its address while the route exists.
    server.addRoute(method, pattern, [this, handler = std::move(handler)](const HttpRequest &request) {
        const auto verified = tokens.verifyBearer(request.header("authorization"));
        if (const auto *error = std::get_if<TokenError>(&verified))
            return jsonError(401, 401, tokenErrorText(*error));
        const auto &claims = std::get<TokenClaims>(verified);
        // Looked up on each request, so a valid token stops working once its account is gone.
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
    // Other text, empty included, passes through unchanged.
    return stored.startsWith(QLatin1String("/files/")) ? server.origin() + stored : stored;
}

std::optional<QString> RestContext::storedUrl(const QString &given) const
{
    if (given.isEmpty())
        return QStringLiteral(""); // not a null text: the database column is NOT NULL
    // The port may be any one to five digits, so an address handed out under an earlier port is
    // still accepted.
    static const QRegularExpression ours(QStringLiteral("^https?://127\\.0\\.0\\.1:\\d{1,5}/files/([0-9a-f]{32}\\.(jpg|png|gif))$"));
    const auto match = ours.match(given);
    // The name reaches the file store only after it has matched the pattern.
    if (!match.hasMatch() || !files.contains(match.captured(1)))
        return std::nullopt;
    return QStringLiteral("/files/") + match.captured(1);
}

QString imageUrlRefusal() { return QStringLiteral("imageUrl 只能为空或本服务上传接口返回的地址"); }

HttpReply teachersOnlyReply() { return forbidden(QStringLiteral("仅教员可以执行此操作")); }

std::optional<qint64> idArgument(const HttpRequest &request)
{
    // Plain decimal digits only: no sign, spaces, NUL or other characters a lenient conversion would skip.
    const QString text = request.args.value(0);
    // Fifteen digits stay below 2^53, so the conversion below cannot overflow.
    if (text.isEmpty() || text.size() > 15 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const qint64 id = text.toLongLong();
    // Zeros pass the digit test and are refused here, while "007" becomes 7.
    if (id <= 0)
        return std::nullopt;
    return id;
}

} // namespace sim
