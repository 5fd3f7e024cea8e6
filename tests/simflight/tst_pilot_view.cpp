// Qt Quick tests of the pilot's 3-D view. The view needs no stores: its world is an empty object.
#include "support/QuickWorld.h"

PELMORA_QUICK_TEST_MAIN(pilot_view, QObject, "PilotViewTest", "PilotViewWorld")
