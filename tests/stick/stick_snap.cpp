// stick_snap SCENE.qml OUT.png: renders a calibration screen scene offscreen in the world of
// StickWorld.h (1600 × 1000) and writes it as a PNG. For looking; not a test.
#include "StickWorld.h"

#include "support/WorldSnap.h"

int main(int argc, char *argv[])
{
    return testsupport::snapWorldMain(argc, argv, {"StickTest", "StickWorld", QSize(1600, 1000)},
                                      [](int, char **) { return std::make_unique<sticktest::StickWorld>(); });
}
