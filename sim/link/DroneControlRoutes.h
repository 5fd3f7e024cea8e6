#pragma once

namespace sim {

class SimServer;
class DroneLinkRelay;
class RestFaults;

// The drone side of the control interface under "/sim": flights, replays of recorded flights, placing a
// landed drone at a point, sticks, fault modes, return exercises.
//   GET /sim/drones/{sn}/params    the flight controller's parameters as it holds them: {id: value}
//   PUT /sim/drones/{sn}/flight    {"flight": name, "fieldId": id}
//   PUT /sim/drones/{sn}/replay    body: the JSON lines of "pelmora-sim record"; optional ?speed=0.1..100
//       The frames go out at their recorded times from now; afterwards the last telemetry repeats.
//   PUT /sim/drones/{sn}/position  {"lng": deg, "lat": deg} in WGS-84: landed and disarmed there
void addDroneControlRoutes(SimServer &server, DroneLinkRelay &relay);
// The REST fault mode under "/sim/rest-faults".
void addRestFaultRoutes(SimServer &server, RestFaults &faults);

} // namespace sim
