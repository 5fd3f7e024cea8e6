#pragma once

#include "map/MapMarker.h"

namespace pelmora {

// Marker styles of the drone layer: the home point (a green disc with a white H, 32 px) and the
// drone seen from above with its nose up (60 px), both anchored at their centre.
MarkerStyle homeMarkerStyle();
MarkerStyle droneMarkerStyle();

} // namespace pelmora
