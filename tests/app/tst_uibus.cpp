/*
 * Exercises the event bus with JavaScript functions as handlers: calling order, removal, changes
 * made during an emit, handlers that throw and the optional payload. Handlers push text into the
 * global array log, which the tests read back joined by commas. One engine and one bus serve all
 * the tests, so init resets the log and the handlers before each.
 */
#include "app/UiBus.h"

#include <QJSEngine>
#include <QTest>

using namespace pelmora;

// Bus handlers are JS functions; each test records calls into a JS array "log".
class TestUiBus : public QObject {
    Q_OBJECT

    QJSEngine js;
    // Declared after js and so destroyed before it, while the engine of its handler functions
    // still exists.
    UiBus bus;

    // The parentheses make the source an expression; an anonymous function standing alone as a
    // statement is a syntax error.
    QJSValue fn(const QString &source) { return js.evaluate(QStringLiteral("(") + source + QStringLiteral(")")); }
    QString log() { return js.evaluate(QStringLiteral("log.join(',')")).toString(); }

private slots:
    void init()
    {
        js.evaluate(QStringLiteral("var log = []"));
        bus.off(QStringLiteral("a"));
        bus.off(QStringLiteral("*"));
    }

    void handlersRunInRegistrationOrderThenWildcards()
    {
        // Registered first, yet it must run last; a wildcard handler gets the event name ahead of
        // the payload.
        bus.on("*", fn("function (name, p) { log.push('*' + name + ':' + p) }"));
        bus.on("a", fn("function (p) { log.push('1:' + p) }"));
        bus.on("a", fn("function (p) { log.push('2:' + p) }"));
        bus.emit("a", QJSValue(7));
        QCOMPARE(log(), QStringLiteral("1:7,2:7,*a:7"));
    }

    void sameHandlerTwiceIsCalledTwiceAndOffRemovesTheFirst()
    {
        const QJSValue h = fn("function () { log.push('h') }");
        bus.on("a", h);
        bus.on("a", h);
        bus.emit("a");
        QCOMPARE(log(), QStringLiteral("h,h"));
        bus.off("a", h);
        QCOMPARE(bus.handlerCount("a"), 1);
        bus.off("a", fn("function () {}")); // never registered: nothing changes
        QCOMPARE(bus.handlerCount("a"), 1);
        bus.off("a");
        QCOMPARE(bus.handlerCount("a"), 0);
    }

    void emitWorksOnACopyOfTheList()
    {
        js.globalObject().setProperty("bus", js.newQObject(&bus));
        // The bus has no parent, so newQObject would leave it to the garbage collector, which must
        // not delete a member of this class.
        QJSEngine::setObjectOwnership(&bus, QJSEngine::CppOwnership);
        js.evaluate("var late = function () { log.push('late') }");
        bus.on("a", fn("function () { log.push('first'); bus.on('a', late); bus.off('a', second) }"));
        // The trailing "second" makes evaluate return the function, since a var statement alone
        // yields undefined. The handler above looks the name up only when it runs.
        const QJSValue second = js.evaluate("var second = function () { log.push('second') }; second");
        bus.on("a", second);
        bus.emit("a");
        QCOMPARE(log(), QStringLiteral("first,second")); // changes apply to later emits only
        js.evaluate("log = []");
        // The list is now first, late. This emit adds late once more, but that copy waits for the
        // next emit, so late is logged once.
        bus.emit("a");
        QCOMPARE(log(), QStringLiteral("first,late"));
    }

    void aThrowingHandlerDoesNotStopTheOthers()
    {
        bus.on("a", fn("function () { throw new Error('boom') }"));
        bus.on("a", fn("function () { log.push('after') }"));
        const QRegularExpression failure("bus handler for a failed: Error: boom");
        QTest::ignoreMessage(QtWarningMsg, failure);
        bus.emit("a");
        QCOMPARE(log(), QStringLiteral("after"));
        QTest::ignoreMessage(QtWarningMsg, failure);
        bus.emit("a");
        QCOMPARE(log(), QStringLiteral("after,after"));
    }

    void eventsWithoutHandlersAreDropped()
    {
        bus.emit("nobody-listens", QJSValue(true));
        QCOMPARE(log(), QString());
    }

    void payloadIsOptional()
    {
        bus.on("a", fn("function (p) { log.push(p === undefined ? 'none' : p) }"));
        bus.emit("a");
        bus.emit("a", QJSValue(false));
        QCOMPARE(log(), QStringLiteral("none,false"));
    }
};

QTEST_GUILESS_MAIN(TestUiBus)
#include "tst_uibus.moc"
