// route_snap SCENE.qml OUT.png: renders a route drawing scene offscreen over generated tiles in the
// world of RouteQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "RouteQmlWorld.h"
#include "TileStub.h"

#include "support/WorldSnap.h"

namespace {
// The route world over its own tile service.
struct Tiles {
    testsupport::TileStub stub;
};
struct TiledRouteWorld : Tiles, RouteWorld {
    TiledRouteWorld() : RouteWorld(stub.urlTemplate()) { }
};
} // namespace

int main(int argc, char *argv[])
{
    return testsupport::snapWorldMain(argc, argv, {"RouteTest", "RouteWorld"},
                                      [](int, char **) { return std::make_unique<TiledRouteWorld>(); });
}
