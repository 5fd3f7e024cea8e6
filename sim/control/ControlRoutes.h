#pragma once

namespace sim {

class SimServer;
class SignIn;

// The simulator's control interface under "/sim" (not part of the training service):
// POST /sim/scan {"sceneId", "account"} plays a phone scanning a sign-in QR code.
void addControlRoutes(SimServer &server, SignIn &signIn);

} // namespace sim
