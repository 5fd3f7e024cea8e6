#pragma once

namespace sim {

class SimServer;
class DroneLinkRelay;

// The drone side of the control interface under "/sim": flights, sticks, fault modes, return exercises.
void addDroneControlRoutes(SimServer &server, DroneLinkRelay &relay);

} // namespace sim
