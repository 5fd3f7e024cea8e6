#pragma once

#include "rest/RestContext.h"

namespace sim {

class SignIn;

// Each registers one group of endpoints of the training service under "/api".
void addLoginRoutes(RestContext &ctx, SignIn &signIn);
void addReferenceRoutes(RestContext &ctx);
void addFieldRoutes(RestContext &ctx);
void addPlanningRoutes(RestContext &ctx);
void addReturnTripRoutes(RestContext &ctx);
void addFileRoutes(RestContext &ctx);

// 403 for an endpoint that only teachers may use.
HttpReply teachersOnlyReply();
// The positive integer id of the route's first {…} segment.
std::optional<qint64> idArgument(const HttpRequest &request);
// The answer to a picture address storedUrl refuses.
QString imageUrlRefusal();

} // namespace sim
