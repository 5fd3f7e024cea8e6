#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QSignalSpy>
#include <type_traits>

namespace testsupport {

// The future's result once it has finished, waiting for it up to waitMs with the event loop running
// (real replies from a peer over sockets).
template <typename T> T await(QFuture<T> future, int waitMs = 10000)
{
    if (!future.isFinished()) {
        QFutureWatcher<T> watcher;
        QSignalSpy done(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(future);
        if (!future.isFinished())
            done.wait(waitMs);
    }
    if constexpr (!std::is_void_v<T>)
        return future.result();
    else
        future.waitForFinished();
}

} // namespace testsupport
