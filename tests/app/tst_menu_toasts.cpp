/*
 * Checks the main menu and the toast messages against a manual clock, with no window. The menu
 * gets a bus, a router, the toasts and two predicates for the student role and the drone link;
 * tests flip the captured flags and look at the items, the current route or the toasts shown.
 * Toast tests advance the clock to the millisecond before an expiry and then across it.
 */
#include "app/MainMenu.h"
#include "app/ManualClock.h"
#include "app/Router.h"
#include "app/Toasts.h"
#include "app/UiBus.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

class TestMenuAndToasts : public QObject {
    Q_OBJECT

    static QStringList labels(const MainMenu &menu)
    {
        QStringList out;
        for (const QVariant &item : menu.items())
            out << item.toMap().value("label").toString();
        return out;
    }

private slots:
    void studentSeesFourItemsTeacherFive()
    {
        ManualClock clock;
        UiBus bus;
        Router router;
        Toasts toasts(clock);
        bool student = true;
        MainMenu menu(bus, router, toasts, [&] { return student; }, [] { return false; });
        QCOMPARE(labels(menu), (QStringList{"扫码登录", "训练与考试", "地面站设置", "使用帮助"}));
        // The menu isn't told about the change; items() has to ask the predicate again for the
        // fifth entry to appear.
        student = false;
        QCOMPARE(labels(menu).last(), QStringLiteral("工厂调参"));
    }

    void factorySettingsNeedALinkedDrone()
    {
        ManualClock clock;
        UiBus bus;
        Router router;
        Toasts toasts(clock);
        bool connected = false;
        MainMenu menu(bus, router, toasts, [] { return false; }, [&] { return connected; });
        // Starts from a known route, so that a refused activation shows up as the route staying
        // put with a warning toast.
        router.navigate("/edu/praxis-flight");
        menu.activate("工厂调参");
        QCOMPARE(router.currentName(), QStringLiteral("PraxisFlightView"));
        QCOMPARE(toasts.items().size(), 1);
        QCOMPARE(toasts.items().first().toMap().value("text").toString(), QStringLiteral("请先连接无人机"));
        QCOMPARE(toasts.items().first().toMap().value("kind").toString(), QStringLiteral("warning"));
        connected = true;
        menu.activate("工厂调参");
        QCOMPARE(router.currentName(), QStringLiteral("LayoutSettingView"));
    }

    void menuItemsNavigateOrEmit()
    {
        ManualClock clock;
        QJSEngine js;
        UiBus bus;
        Router router;
        Toasts toasts(clock);
        MainMenu menu(bus, router, toasts, [] { return false; }, [] { return true; });
        // The counter lives in the script engine, because the bus handler is a script function;
        // the test reads it back by evaluating its name.
        js.evaluate("var shown = 0");
        bus.on("showQr", js.evaluate("(function () { shown++ })"));
        menu.activate("扫码登录");
        QCOMPARE(js.evaluate("shown").toInt(), 1);
        menu.activate("训练与考试");
        QCOMPARE(router.currentPath(), QStringLiteral("/edu/praxis-flight"));
        menu.activate("地面站设置");
        QCOMPARE(router.currentName(), QStringLiteral("FlightSettingView"));
        menu.activate("使用帮助");
        QCOMPARE(router.currentPath(), QStringLiteral("/"));
    }

    // Every toast also reaches the log (category pelmora.ui), with its kind and text as shown.
    void toastsReachTheLog()
    {
        // Static because the message handler is a plain function pointer: its lambda can't
        // capture, but it can reach a static local.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                // Other messages are swallowed while the handler is installed, so unrelated output
                // can't disturb the comparison.
                if (type == QtInfoMsg && QByteArray(context.category) == "pelmora.ui")
                    logged << text;
            });
        ManualClock clock;
        Toasts toasts(clock);
        toasts.error(QStringLiteral("无人机 <b>A</b> 未连接"));
        toasts.success(QStringLiteral("删除成功"));
        toasts.success(QStringLiteral("删除成功")); // still shown: one toast, logged once
        // Restored before the comparison, because a failing QCOMPARE returns from the test at once
        // and would leave this handler installed.
        qInstallMessageHandler(previous);
        QCOMPARE(logged, QStringList({"toast error 无人机 <b>A</b> 未连接", "toast success 删除成功"}));
    }

    void aRepeatedMessageStaysOneToastAndRestartsItsTime()
    {
        ManualClock clock;
        Toasts toasts(clock);
        toasts.warning("登录凭证无效，请重新扫码登录", 5000);
        clock.advance(4000);
        // Restarts the 5000 ms at time 4000, so the warning now ends at 9000 instead of 5000.
        toasts.warning("登录凭证无效，请重新扫码登录", 5000);
        toasts.error("登录凭证无效，请重新扫码登录"); // another kind is another toast
        QCOMPARE(toasts.items().size(), 2);
        // Time is now 8999. The error toast, shown at 4000 with the default duration, is gone,
        // while the restarted warning has one millisecond left.
        clock.advance(4999);
        QCOMPARE(toasts.items().size(), 1);
        clock.advance(1);
        QCOMPARE(toasts.items().size(), 0);
    }

    void toastsExpireAfterTheirDuration()
    {
        ManualClock clock;
        Toasts toasts(clock);
        // Given no duration, so it gets the default; the steps to 2999 and 3000 below pin that at
        // 3000 ms for an error.
        toasts.error("a");
        toasts.info("b", 5000, true);
        QCOMPARE(toasts.items().size(), 2);
        clock.advance(2999);
        QCOMPARE(toasts.items().size(), 2);
        clock.advance(1);
        QCOMPARE(toasts.items().size(), 1);
        QCOMPARE(toasts.items().first().toMap().value("closable").toBool(), true);
        // Closed by id at 3000, ahead of its own expiry at 5000.
        toasts.close(toasts.items().first().toMap().value("id").toInt());
        QCOMPARE(toasts.items().size(), 0);
        clock.advance(10000); // the closed toast's timer is gone with it
        QCOMPARE(clock.pending(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMenuAndToasts)
#include "tst_menu_toasts.moc"
