// The bounded nested wait the credential store's start-up uses, in virtual time.

#include "app/ManualClock.h"
#include "service/NestedWait.h"

#include <QEventLoop>
#include <QTest>

using namespace pelmora;

class TestNestedWait : public QObject {
    Q_OBJECT
private slots:
    void endsByQuitOrLimit_data()
    {
        QTest::addColumn<qint64>("advanceMs"); // virtual time passing inside the loop
        QTest::addColumn<bool>("quit");         // then the awaited answer comes
        QTest::addColumn<bool>("inTime");
        QTest::newRow("answer at once") << qint64(0) << true << true;
        QTest::newRow("answer just in time") << qint64(2999) << true << true;
        QTest::newRow("no answer") << qint64(3000) << false << false;
        QTest::newRow("answer too late") << qint64(3000) << true << false;
    }
    void endsByQuitOrLimit()
    {
        QFETCH(qint64, advanceMs);
        QFETCH(bool, quit);
        ManualClock clock;
        QEventLoop loop;
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                clock.advance(advanceMs);
                if (quit)
                    loop.quit();
            },
            Qt::QueuedConnection);
        QTEST(execWithin(loop, clock, 3000), "inTime");
        QCOMPARE(clock.pending(), 0); // the limit is gone either way
    }
};

QTEST_GUILESS_MAIN(TestNestedWait)
#include "tst_nested_wait.moc"
