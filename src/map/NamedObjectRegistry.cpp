/*
 * Hands out objects by name, at once or later: get() calls back straight away or queues the
 * request, and set() answers the queue in order.
 */
#include "map/NamedObjectRegistry.h"

#include <QJSEngine>

namespace pelmora {

NamedObjectRegistry::NamedObjectRegistry(QObject *parent) : QObject(parent) {}

void NamedObjectRegistry::set(const QString &name, QObject *object)
{
    if (!object || find(name))
        return;
    m_objects.insert(name, object);
    // Taken out of the table before a callback runs, so a callback that calls get() or remove()
    // cannot disturb this loop.
    const QList<Pending> waiters = m_waiters.take(name);
    for (const Pending &w : waiters) {
        // hasContext tells a destroyed context from one that was never given.
        if (w.hasContext && !w.context)
            continue;
        w.done(object);
    }
}

void NamedObjectRegistry::get(const QString &name, QObject *context, Waiter done)
{
    if (QObject *object = find(name)) {
        done(object);
        return;
    }
    m_waiters[name].append({context, context != nullptr, std::move(done)});
}

void NamedObjectRegistry::get(const QString &name, const QJSValue &done)
{
    if (!done.isCallable())
        return;
    // The registry was reached from QML, so it knows its engine; the object may not yet.
    QPointer<QJSEngine> engine = qjsEngine(this);
    get(name, nullptr, [done, engine](QObject *object) mutable {
        QJSEngine *e = engine ? engine.data() : qjsEngine(object);
        if (!e)
            return;
        // Must come before newQObject(), which would otherwise let the garbage collector delete an
        // object without a parent.
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        done.call({e->newQObject(object)});
    });
}

void NamedObjectRegistry::remove(const QString &name)
{
    m_objects.remove(name);
    m_waiters.remove(name);
}

QObject *NamedObjectRegistry::find(const QString &name) const
{
    return m_objects.value(name).data();
}

} // namespace pelmora
