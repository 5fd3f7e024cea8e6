#pragma once

namespace pelmora {

// Makes the map's types known to QML (module "Pelmora" 1.0): MapView, DroneLayer and
// MapToolbarActions can be created; layers and geometries are handed out by the map;
// MapServices and DroneFeed are made by the composition root.
void registerMapTypes();

} // namespace pelmora
