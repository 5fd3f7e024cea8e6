// The named-object registry: set once, get waits in order, remove drops the waiters.

#include "map/NamedObjectRegistry.h"

#include <QTest>

using namespace pelmora;

// Checks who gets called, and when, by letting callbacks write to a local list or counter. Each
// slot has its own registry and plain QObjects in place of the map. No event loop is run, so
// callbacks are expected inside set or get itself.
class TstRegistry : public QObject {
    Q_OBJECT
private slots:
    void getWaitsForSetInOrder()
    {
        NamedObjectRegistry registry;
        QObject map;
        QStringList calls;
        registry.get(QStringLiteral("map"), nullptr, [&](QObject *o) { calls << (o == &map ? "first" : "wrong"); });
        registry.get(QStringLiteral("map"), nullptr, [&](QObject *o) { calls << (o == &map ? "second" : "wrong"); });
        // Waits under a name that is never set, so its entry must stay out of the list.
        registry.get(QStringLiteral("other"), nullptr, [&](QObject *) { calls << "other"; });
        QVERIFY(calls.isEmpty());
        registry.set(QStringLiteral("map"), &map);
        QCOMPARE(calls, QStringList({"first", "second"}));
        // Once stored, get answers at once.
        registry.get(QStringLiteral("map"), nullptr, [&](QObject *) { calls << "third"; });
        QCOMPARE(calls.last(), QStringLiteral("third"));
    }

    void secondSetIsIgnored()
    {
        NamedObjectRegistry registry;
        QObject a, b;
        registry.set(QStringLiteral("map"), &a);
        registry.set(QStringLiteral("map"), &b);
        QCOMPARE(registry.find(QStringLiteral("map")), &a);
    }

    void removeForgetsAndDropsWaiters()
    {
        // Setting once holds only until removal: after it the name takes a new object, and a
        // waiter dropped earlier is not revived.
        NamedObjectRegistry registry;
        QObject a, b;
        int called = 0;
        registry.get(QStringLiteral("map"), nullptr, [&](QObject *) { ++called; });
        registry.remove(QStringLiteral("map"));
        registry.set(QStringLiteral("map"), &a);
        QCOMPARE(called, 0);
        registry.remove(QStringLiteral("map"));
        QCOMPARE(registry.find(QStringLiteral("map")), nullptr);
        registry.set(QStringLiteral("map"), &b);
        QCOMPARE(registry.find(QStringLiteral("map")), &b);
    }

    void waiterWithDestroyedContextIsSkipped()
    {
        NamedObjectRegistry registry;
        QObject map;
        int called = 0;
        {
            // Destroyed at the end of the block, before the object is set; the waiter is tied to
            // it and goes too.
            QObject context;
            registry.get(QStringLiteral("map"), &context, [&](QObject *) { ++called; });
        }
        registry.set(QStringLiteral("map"), &map);
        QCOMPARE(called, 0);
    }

    void destroyedObjectIsForgotten()
    {
        NamedObjectRegistry registry;
        auto *map = new QObject;
        registry.set(QStringLiteral("map"), map);
        // Deleted without being removed first; find has to return null, not a dangling pointer.
        delete map;
        QCOMPARE(registry.find(QStringLiteral("map")), nullptr);
    }
};

QTEST_GUILESS_MAIN(TstRegistry)
#include "tst_registry.moc"
