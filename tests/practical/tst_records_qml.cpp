// Qt Quick tests of the training-record tab over the real archive parts (virtual time, a database
// in a temporary folder).
#include "support/QuickWorld.h"
#include "RecordsQmlWorld.h"

namespace {

} // namespace

PELMORA_QUICK_TEST_MAIN(records, recordstest::RecordsWorld, "RecordsTest", "RecordsWorld")
