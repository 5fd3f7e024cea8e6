#pragma once

namespace sim {

class SimServer;
class School;

// GET /tiles?style=6|8&x=&y=&z=: synthetic map tiles (PNG). The training fields of the school are drawn as
// training grounds.
void addTileRoutes(SimServer &server, School &school);

} // namespace sim
