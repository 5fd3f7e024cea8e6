/*
 * Builds the one context the route groups share. Handlers keep a pointer to it, so this object
 * must outlive the server's routes.
 */
#include "rest/RestApi.h"

#include "rest/Routes.h"

namespace sim {

RestApi::RestApi(SimServer &server, School &school, const TokenService &tokens, SignIn &signIn)
    : m_ctx{school, tokens, server, FileStore(school.db(), school.dataDir())}
{
    addLoginRoutes(m_ctx, signIn);
    addReferenceRoutes(m_ctx);
    addFieldRoutes(m_ctx);
    addPlanningRoutes(m_ctx);
    addReturnTripRoutes(m_ctx);
    addFileRoutes(m_ctx);
}

} // namespace sim
