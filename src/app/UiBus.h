#pragma once

#include <QJSValue>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariant>
#include <map>

namespace pelmora {

// The application-wide emitter of named UI events. Handlers are QML/JS functions; C++ observers
// may also watch the emitted() signal.
class UiBus : public QObject {
    Q_OBJECT
public:
    explicit UiBus(QObject *parent = nullptr);

    // Appends handler to the list of name; a handler registered twice is called twice.
    Q_INVOKABLE void on(const QString &name, const QJSValue &handler);
    // Removes the first registration of handler, or every handler of name when none is given.
    Q_INVOKABLE void off(const QString &name, const QJSValue &handler = QJSValue());
    // Calls the handlers of name in registration order over a copy of the list taken before the
    // first call, then the "*" handlers with (name, payload). Events without handlers are dropped.
#pragma push_macro("emit")
#undef emit
    Q_INVOKABLE void emit(const QString &name, const QJSValue &payload = QJSValue());
    // The same as emit(), for C++ callers (where "emit" is Qt's keyword).
    void publish(const QString &name, const QJSValue &payload = QJSValue()) { emit(name, payload); }
#pragma pop_macro("emit")

    int handlerCount(const QString &name) const;

signals:
    void emitted(const QString &name, const QJSValue &payload);

private:
    void call(const QString &name, QJSValue handler, const QJSValueList &args);
    std::map<QString, QList<QJSValue>> m_handlers;
};

} // namespace pelmora
