/*
 * Checks the timer rules of ManualClock, whose time moves when a test calls advance(). Callbacks
 * append to a list or bump a counter, and the tests compare these after each advance to pin down
 * order, periods and cancellation. The returned handles are kept in variables because a timer is
 * cancelled when its handle is destroyed.
 */
#include "app/ManualClock.h"

#include <QTest>

using namespace pelmora;

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void sameDueTimeRunsInSchedulingOrder()
    {
        ManualClock clock;
        QStringList order;
        auto a = clock.after(100, [&] { order << "a"; });
        auto b = clock.after(50, [&] { order << "b"; });
        auto c = clock.after(100, [&] { order << "c"; });
        clock.advance(99);
        QCOMPARE(order, QStringList{"b"});
        // Reaches 100 exactly, so a timer due at the end of the advance is included.
        clock.advance(1);
        QCOMPARE(order, (QStringList{"b", "a", "c"}));
        QCOMPARE(clock.now(), 100);
    }

    void callbacksScheduledByCallbacksRunInTheSameAdvance()
    {
        ManualClock clock;
        QList<qint64> times;
        // Declared outside the callback; a local handle would cancel the inner timer as soon as
        // the callback returned.
        TimerHandle inner;
        auto outer = clock.after(10, [&] {
            times << clock.now();
            inner = clock.after(0, [&] { times << clock.now(); });
        });
        // The negative sign marks this callback's entry, since all three run at time 10.
        auto late = clock.after(10, [&] { times << -clock.now(); });
        clock.advance(10);
        // The zero-delay callback is scheduled after "late", which was already due at 10.
        QCOMPARE(times, (QList<qint64>{10, -10, 10}));
    }

    void periodicTimerFiresEveryPeriod()
    {
        ManualClock clock;
        QList<qint64> times;
        auto h = clock.every(1000, [&] { times << clock.now(); });
        // Stops halfway through the fourth period, so that tick is still outstanding when the
        // handle is cancelled.
        clock.advance(3500);
        QCOMPARE(times, (QList<qint64>{1000, 2000, 3000}));
        h.cancel();
        clock.advance(5000);
        QCOMPARE(times.size(), 3);
    }

    void cancellationFromInsideACallback()
    {
        ManualClock clock;
        int ticks = 0;
        // Declared before the timer is created so that the callback can capture it and cancel its
        // own timer.
        TimerHandle h;
        h = clock.every(100, [&] {
            if (++ticks == 2)
                h.cancel();
        });
        TimerHandle other;
        // Scheduled before the timer it cancels. Both are due at 150, so this one runs first and
        // the other never counts.
        auto killer = clock.after(150, [&] { other.cancel(); });
        int otherRuns = 0;
        other = clock.after(150, [&] { ++otherRuns; });
        clock.advance(1000);
        QCOMPARE(ticks, 2);
        QCOMPARE(otherRuns, 0); // cancelled by an earlier callback of the same due time
        QCOMPARE(clock.pending(), 0);
    }

    void destroyingTheHandleCancels()
    {
        ManualClock clock;
        int runs = 0;
        {
            // The handle dies at the end of this block, before the clock moves, so its callback
            // doesn't run.
            auto h = clock.after(10, [&] { ++runs; });
        }
        auto moved = clock.after(10, [&] { ++runs; });
        // The move hands the timer over without cancelling it, which is why the single counted run
        // comes from here.
        TimerHandle target = std::move(moved);
        QVERIFY(!moved.active());
        QVERIFY(target.active());
        clock.advance(20);
        QCOMPARE(runs, 1);
    }

    void assigningOverAHandleCancelsTheOldTimer()
    {
        ManualClock clock;
        QStringList order;
        auto h = clock.after(10, [&] { order << "old"; });
        // The old timer would have been due at 10, well within the advance, so its absence shows
        // that the assignment cancelled it.
        h = clock.after(20, [&] { order << "new"; });
        clock.advance(30);
        QCOMPARE(order, QStringList{"new"});
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
