// records_snap SCENE.qml OUT.png: renders a record screen scene (scenes/records_*.qml) offscreen in
// the world of RecordsQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "RecordsQmlWorld.h"

#include "support/WorldSnap.h"

int main(int argc, char *argv[])
{
    return testsupport::snapWorldMain(argc, argv, {"RecordsTest", "RecordsWorld", QSize(1200, 800)},
                                      [](int, char **) { return std::make_unique<recordstest::RecordsWorld>(); });
}
