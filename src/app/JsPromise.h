#pragma once

#include "app/Pending.h"
#include "app/ServiceError.h"

#include <QFuture>
#include <QJSEngine>
#include <QJSValue>
#include <type_traits>

namespace pelmora {

// Hands a pending result to QML as a JavaScript Promise. It resolves with toJs(engine, value)
// (undefined for QFuture<void>) and rejects with an Error whose `message` is the failure's message,
// `code` its code and `msg` the service's msg when there is one (screens show only `msg`). The
// continuations are bound to the engine: once it is gone nothing is settled.
template <typename T, typename ToJs>
QJSValue jsPromise(QJSEngine *engine, QFuture<T> future, ToJs toJs)
{
    if (!engine)
        return QJSValue(QJSValue::UndefinedValue);
    QJSValue deferred = engine->evaluate(QStringLiteral(
        "(function() { var d = {}; d.promise = new Promise(function(ok, fail) { d.resolve = ok; d.reject = fail; });"
        " return d; })()"));
    const auto resolve = [deferred](const QJSValue &value) { deferred.property(QStringLiteral("resolve")).call({value}); };
    QFuture<void> settled;
    if constexpr (std::is_void_v<T>)
        settled = thenAlive(future, engine, [resolve] { resolve(QJSValue(QJSValue::UndefinedValue)); });
    else
        settled = thenAlive(future, engine, [resolve, engine, toJs](const T &value) { resolve(toJs(engine, value)); });
    onFailedAlive(settled, engine, [engine, deferred](const ServiceError &e) {
        QJSValue error = engine->newErrorObject(QJSValue::GenericError, e.message());
        error.setProperty(QStringLiteral("code"), e.code());
        if (e.hasMsg())
            error.setProperty(QStringLiteral("msg"), e.msg());
        deferred.property(QStringLiteral("reject")).call({error});
    });
    return deferred.property(QStringLiteral("promise"));
}

// The usual conversion: any value QJSEngine knows (JSON objects and arrays among them).
template <typename T> QJSValue jsPromise(QJSEngine *engine, QFuture<T> future)
{
    return jsPromise(engine, std::move(future), [](QJSEngine *e, const auto &value) { return e->toScriptValue(value); });
}

} // namespace pelmora
