// Qt Quick tests of the settings controls and pages, in the world of ConfigWorld.h.
#include "support/QuickWorld.h"
#include "ConfigWorld.h"

PELMORA_QUICK_TEST_MAIN(config, configtest::ConfigWorld, "ConfigTest", "ConfigWorld")
