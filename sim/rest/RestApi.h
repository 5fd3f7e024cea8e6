#pragma once

#include "rest/RestContext.h"

namespace sim {

class SignIn;

// Every endpoint of the training service, registered on the server under "/api", plus files at "/files/…".
class RestApi {
public:
    RestApi(SimServer &server, School &school, const TokenService &tokens, SignIn &signIn);

private:
    RestContext m_ctx;
};

} // namespace sim
