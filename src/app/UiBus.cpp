/*
 * Delivers named events to JavaScript functions held in one list per name, with "*" as the list
 * that hears all names. on() and off() edit the lists, while emit() copies them, raises the C++
 * signal and then calls the named handlers before the wildcard ones.
 */
#include "app/UiBus.h"

#include "app/Log.h"

namespace pelmora {

UiBus::UiBus(QObject *parent) : QObject(parent) {}

void UiBus::on(const QString &name, const QJSValue &handler)
{
    if (!handler.isCallable()) {
        qCWarning(lcApp) << "ignoring a bus handler that is not a function for" << name;
        return;
    }
    m_handlers[name].append(handler);
}

void UiBus::off(const QString &name, const QJSValue &handler)
{
    auto it = m_handlers.find(name);
    if (it == m_handlers.end())
        return;
    // This is also the path for a call without a handler, because the default argument is an
    // undefined value.
    if (handler.isUndefined() || handler.isNull()) {
        m_handlers.erase(it);
        return;
    }
    QList<QJSValue> &list = it->second;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].strictlyEquals(handler)) {
            list.removeAt(i);
            break;
        }
    }
    if (list.isEmpty())
        m_handlers.erase(it);
}

#pragma push_macro("emit")
#undef emit
void UiBus::emit(const QString &name, const QJSValue &payload)
{
    // Both lists are copied before the signal goes out, so observers and handlers may call on() or
    // off() freely; such changes count from the next event.
    const auto named = m_handlers.find(name);
    const QList<QJSValue> handlers = named != m_handlers.end() ? named->second : QList<QJSValue>();
    const auto star = m_handlers.find(QStringLiteral("*"));
    const QList<QJSValue> wildcard = star != m_handlers.end() ? star->second : QList<QJSValue>();
    Q_EMIT emitted(name, payload);
    // Without a payload a named handler gets no argument at all, while a "*" handler still gets
    // two, the second undefined.
    const QJSValueList args = payload.isUndefined() ? QJSValueList() : QJSValueList{payload};
    for (const QJSValue &h : handlers)
        call(name, h, args);
    if (!wildcard.isEmpty()) {
        QJSValue jsName(name);
        for (const QJSValue &h : wildcard)
            call(name, h, QJSValueList{jsName, payload});
    }
}
#pragma pop_macro("emit")

void UiBus::call(const QString &name, QJSValue handler, const QJSValueList &args)
{
    // A script error comes back as a value, so it is logged here and the remaining handlers still
    // run.
    const QJSValue result = handler.call(args);
    if (result.isError())
        qCWarning(lcApp).noquote() << "bus handler for" << name << "failed:" << result.toString();
}

int UiBus::handlerCount(const QString &name) const
{
    const auto it = m_handlers.find(name);
    return it == m_handlers.end() ? 0 : int(it->second.size());
}

} // namespace pelmora
