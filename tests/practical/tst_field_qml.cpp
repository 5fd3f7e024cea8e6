// Qt Quick tests of the field screens and the field drawing, in the world of FieldQmlWorld.h.
#include "support/QuickWorld.h"
#include "FieldQmlWorld.h"

PELMORA_QUICK_TEST_MAIN(field, fieldtest::FieldWorld, "FieldTest", "FieldWorld")
