/*
 * Bounds a nested event loop with a clock timer, whose callback sets a flag that tells expiry from
 * quitting.
 */
#include "service/NestedWait.h"

#include "app/Clock.h"

#include <QEventLoop>

namespace pelmora {

bool execWithin(QEventLoop &loop, Clock &clock, qint64 limitMs)
{
    bool expired = false;
    const TimerHandle limit = clock.after(limitMs, [&] {
        expired = true;
        loop.quit();
    });
    loop.exec();
    return !expired;
}

} // namespace pelmora
