#pragma once

#include <QString>

namespace pelmora {

// The alarm text of a fault word's whole value (word 1, 2 or 3 of SYS_STATUS's ErrorsCount1..3).
// Empty when the table has no entry: word 2's table is empty, and a value with more than one bit
// set finds none.
QString alarmText(int word, quint32 value);

} // namespace pelmora
