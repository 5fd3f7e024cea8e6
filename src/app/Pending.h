#pragma once

#include "app/ServiceError.h"

#include <QFuture>
#include <QPointer>
#include <type_traits>

namespace pelmora {

// Continuations for stores. QFuture::then(context, fn) in Qt 6.4 asserts when the context is
// destroyed before the future completes; these run on the thread that completes the future (the
// UI thread for service requests) and are skipped once receiver is gone.

// fn(const T &) -> R, or fn() -> R for QFuture<void>; the result is default-constructed when
// receiver is gone.
template <typename T, typename Fn> auto thenAlive(QFuture<T> future, QObject *receiver, Fn fn)
{
    QPointer<QObject> guard(receiver);
    if constexpr (std::is_void_v<T>) {
        using R = std::invoke_result_t<Fn>;
        return future.then([guard, fn = std::move(fn)]() mutable -> R {
            if constexpr (std::is_void_v<R>) {
                if (guard)
                    fn();
            } else {
                return guard ? fn() : R();
            }
        });
    } else {
        using R = std::invoke_result_t<Fn, const T &>;
        return future.then([guard, fn = std::move(fn)](const T &value) mutable -> R {
            if constexpr (std::is_void_v<R>) {
                if (guard)
                    fn(value);
            } else {
                return guard ? fn(value) : R();
            }
        });
    }
}

// fn(const ServiceError &) on a service failure; the future then completes with T().
template <typename T, typename Fn> QFuture<T> onFailedAlive(QFuture<T> future, QObject *receiver, Fn fn)
{
    return future.onFailed([guard = QPointer<QObject>(receiver), fn = std::move(fn)](const ServiceError &e) mutable {
        if (guard)
            fn(e);
        if constexpr (!std::is_void_v<T>)
            return T();
    });
}

} // namespace pelmora
