// field_snap SCENE.qml OUT.png [student]: renders a field screen scene offscreen in the world of
// FieldQmlWorld.h (a teacher, or a student) and writes it as a PNG. For looking; not a test.
#include "FieldQmlWorld.h"

#include "support/WorldSnap.h"

int main(int argc, char *argv[])
{
    return testsupport::snapWorldMain(argc, argv, {"FieldTest", "FieldWorld", QSize(400, 860), " [student]"},
                                      [](int argc, char **argv) {
                                          auto world = std::make_unique<fieldtest::FieldWorld>();
                                          world->signIn(argc > 3 && qstrcmp(argv[3], "student") == 0);
                                          return world;
                                      });
}
