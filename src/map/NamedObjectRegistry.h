#pragma once

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace pelmora {

// The application-wide table from names to objects through which shared objects (the map) are
// published. get() waits: a request for a name that has no object yet is answered when set()
// stores one, in the order the requests were made. QML name: Registry.
class NamedObjectRegistry : public QObject {
    Q_OBJECT
public:
    using Waiter = std::function<void(QObject *)>;

    explicit NamedObjectRegistry(QObject *parent = nullptr);

    // Ignored when the name already has an object.
    Q_INVOKABLE void set(const QString &name, QObject *object);
    // Calls done with the object now, or once it is set. done is dropped if context is destroyed.
    void get(const QString &name, QObject *context, Waiter done);
    // QML form: Registry.get("map", function (map) { ... }).
    Q_INVOKABLE void get(const QString &name, const QJSValue &done);
    // Forgets the object and drops the waiters for the name.
    Q_INVOKABLE void remove(const QString &name);
    // The stored object or null, without waiting.
    Q_INVOKABLE QObject *find(const QString &name) const;

private:
    struct Pending {
        QPointer<QObject> context;
        bool hasContext = false;
        Waiter done;
    };
    QHash<QString, QPointer<QObject>> m_objects;
    QHash<QString, QList<Pending>> m_waiters;
};

} // namespace pelmora
