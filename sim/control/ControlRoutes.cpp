/*
 * Registers the route that plays a phone scan: it reads two text fields from the JSON body, passes
 * them to SignIn::scan() and answers with the resulting status or a bad-request reply.
 */
#include "control/ControlRoutes.h"

#include "qr/SignIn.h"
#include "rest/Envelope.h"
#include "server/SimServer.h"

namespace sim {

void addControlRoutes(SimServer &server, SignIn &signIn)
{
    // The handler keeps a reference to signIn, so signIn must outlive the last call of this route.
    server.addRoute("POST", QStringLiteral("/sim/scan"), [&signIn](const HttpRequest &request) {
        const auto parsed = jsonBody(request);
        if (const auto *error = std::get_if<HttpReply>(&parsed))
            return *error;
        BodyFields in(std::get<QJsonObject>(parsed), {QStringLiteral("sceneId"), QStringLiteral("account")});
        const QString sceneId = in.text(QStringLiteral("sceneId"));
        const QString account = in.text(QStringLiteral("account"));
        if (in.error())
            return *in.error();
        const SignIn::ScanResult result = signIn.scan(sceneId, account);
        if (!result.error.isEmpty())
            return badRequest(result.error);
        return ok(QJsonObject{{QStringLiteral("status"), result.status}});
    });
}

} // namespace sim
