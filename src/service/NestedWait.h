#pragma once

#include <QtGlobal>

class QEventLoop;

namespace pelmora {

class Clock;

// Runs loop (a nested event loop) until it is quit or limitMs have passed on clock.
// True when it was quit in time.
bool execWithin(QEventLoop &loop, Clock &clock, qint64 limitMs);

} // namespace pelmora
