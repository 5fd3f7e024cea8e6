#pragma once

namespace sim {

class SimServer;
class DroneLinkRelay;
class RestFaults;

// The drone side of the control interface under "/sim": flights, sticks, fault modes, return exercises.
void addDroneControlRoutes(SimServer &server, DroneLinkRelay &relay);
// The REST fault mode under "/sim/rest-faults".
void addRestFaultRoutes(SimServer &server, RestFaults &faults);

} // namespace sim
