// return_snap SCENE.qml OUT.png: renders an emergency-return scene (scenes/) offscreen in the world
// of ReturnQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "ReturnQmlWorld.h"

#include "support/WorldSnap.h"

int main(int argc, char *argv[])
{
    return testsupport::snapWorldMain(argc, argv, {"ReturnTest", "ReturnWorld"},
                                      [](int, char **) { return std::make_unique<returntest::ReturnQmlWorld>(); });
}
