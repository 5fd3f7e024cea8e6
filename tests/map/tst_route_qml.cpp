// Qt Quick tests of the route drawing tools: the tool bar, the waypoint editing panel and the
// degree-minute-second dialog, over a real route editor, bus and toasts on a manual clock,
// offered to QML as "RouteWorld".

#include "support/QuickWorld.h"
#include "RouteQmlWorld.h"

PELMORA_QUICK_TEST_MAIN(route, RouteWorld, "RouteTest", "RouteWorld")
