// Qt Quick tests of the stick calibration screen, in the world of StickWorld.h.
#include "support/QuickWorld.h"
#include "StickWorld.h"

PELMORA_QUICK_TEST_MAIN(stick, sticktest::StickWorld, "StickTest", "StickWorld")
