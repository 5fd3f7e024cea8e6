/*
 * Registers the sign-in endpoints, which run without a token check. In the scan flow a client
 * first asks for a scene, gets its id and a QR picture carrying that id, and then asks for the
 * scene's status by that id. The two password endpoints share one handler, differ only in the
 * role, and hand a scene id to SignIn as well. The handlers hold SignIn by reference, so it must
 * outlive the routes.
 */
#include "rest/Routes.h"

#include "qr/QrImage.h"
#include "qr/SignIn.h"
#include "rest/Envelope.h"

namespace sim {

namespace {
// The scene id arrives as text; a number is taken as well.
QString sceneIdOf(const QJsonObject &body) { return body.value(QStringLiteral("sceneId")).toVariant().toString(); }

HttpReply passwordSignIn(SignIn &signIn, const HttpRequest &request, Role role)
{
    const auto parsed = jsonBody(request);
    if (const auto *error = std::get_if<HttpReply>(&parsed))
        return *error;
    const QJsonObject &body = std::get<QJsonObject>(parsed);
    // The role decides which field carries the login, and the same key is used for the list of
    // fields and for the read.
    const QString loginKey = role == Role::Teacher ? QStringLiteral("phone") : QStringLiteral("sn");
    BodyFields fields(body, {loginKey, QStringLiteral("password"), QStringLiteral("sceneId")});
    const QString login = fields.text(loginKey);
    const QString password = fields.text(QStringLiteral("password"));
    const QJsonValue scene = body.value(QStringLiteral("sceneId"));
    // Checked by hand because text and numbers both count; a missing, null or boolean scene id is
    // refused here, before sceneIdOf turns it into text.
    if (!scene.isString() && !scene.isDouble())
        fields.fail(QStringLiteral("缺少字段: sceneId"));
    if (fields.error())
        return *fields.error();
    const auto result = signIn.signInWithPassword(role, login, password, sceneIdOf(body));
    if (const auto *refusal = std::get_if<SignIn::Refusal>(&result)) {
        // Only a refusal with a waiting time becomes a 429; the others are plain bad requests.
        if (refusal->retryAfterMs <= 0)
            return badRequest(refusal->msg);
        HttpReply locked = jsonError(429, 429, refusal->msg);
        // The header counts whole seconds, so the milliseconds are rounded up: 1 gives 1, 1500
        // gives 2 and 2000 gives 2. Rounding down would turn 1 to 999 ms into 0.
        locked.headers.append({QByteArrayLiteral("Retry-After"), QByteArray::number((refusal->retryAfterMs + 999) / 1000)});
        return locked;
    }
    return ok(std::get<QJsonObject>(result));
}
} // namespace

void addLoginRoutes(RestContext &ctx, SignIn &signIn)
{
    ctx.addOpen("GET", QStringLiteral("/api/user/wechat/mini/qrcode"), [&signIn](const HttpRequest &request) {
        QueryFields query(request, {});
        if (query.error())
            return *query.error();
        const QString sceneId = signIn.createScene();
        const QByteArray picture = qrJpegBase64(QStringLiteral("https://mp.pelmora.cn/signin?scene=%1").arg(sceneId));
        return ok(QJsonObject{{QStringLiteral("qrCode"), QString::fromLatin1(picture)}, {QStringLiteral("sceneId"), sceneId}});
    });
    ctx.addOpen("GET", QStringLiteral("/api/user/wechat/mini/status"), [&signIn](const HttpRequest &request) {
        QueryFields query(request, {QStringLiteral("sceneId")});
        if (query.error())
            return *query.error();
        if (query.text(QStringLiteral("sceneId")).isEmpty())
            return badRequest(QStringLiteral("缺少查询参数: sceneId"));
        const auto result = signIn.status(query.text(QStringLiteral("sceneId")));
        if (const auto *error = std::get_if<QString>(&result))
            return notFound(*error);
        return ok(std::get<QJsonObject>(result));
    });
    ctx.addOpen("POST", QStringLiteral("/api/user/student/token"),
                [&signIn](const HttpRequest &request) { return passwordSignIn(signIn, request, Role::Student); });
    ctx.addOpen("POST", QStringLiteral("/api/user/user/token"),
                [&signIn](const HttpRequest &request) { return passwordSignIn(signIn, request, Role::Teacher); });
}

} // namespace sim
