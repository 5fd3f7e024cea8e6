// planning_snap SCENE.qml OUT.png [student]: renders a route-planning scene offscreen in the
// world of PlanningQmlWorld.h and writes it as a PNG. For looking; not a test.
#include "PlanningQmlWorld.h"

#include "support/WorldSnap.h"

int main(int argc, char *argv[])
{
    return testsupport::snapWorldMain(argc, argv, {"PlanningTest", "PlanningWorld", QSize(1280, 800), " [student]"},
                                      [](int argc, char **argv) {
                                          auto world = std::make_unique<planningtest::PlanningWorld>();
                                          world->signIn(argc > 3 && qstrcmp(argv[3], "student") == 0);
                                          return world;
                                      });
}
