// Qt Quick tests of the emergency-return screens over the real exercise (fake network, fake link
// socket, virtual time).
#include "support/QuickWorld.h"
#include "ReturnQmlWorld.h"

PELMORA_QUICK_TEST_MAIN(emergency_return, returntest::ReturnQmlWorld, "ReturnTest", "ReturnWorld")
