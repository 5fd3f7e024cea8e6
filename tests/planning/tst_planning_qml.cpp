// Qt Quick tests of the route-planning screens, in the world of PlanningQmlWorld.h.
#include "support/QuickWorld.h"
#include "PlanningQmlWorld.h"

PELMORA_QUICK_TEST_MAIN(planning, planningtest::PlanningWorld, "PlanningTest", "PlanningWorld")
