#include "app/Router.h"
#include "app/root/AppRoot.h"
#include "shell/Resources.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace pelmora;

// Starts the whole interface offscreen, as the shell does.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void singleInstancesAreCreatedInStartupOrder()
    {
        AppRoot root;
        QCOMPARE(root.creationOrder(),
                 (QStringList{"registry", "voice", "session", "bus", "rest", "droneLink", "fieldLayer"}));
    }

    void resourcesAreFoundUnderTheirExactPaths()
    {
        // Chinese names with full-width punctuation.
        const QString path = QStringLiteral("/audio/train/第一圈完毕，请逆时针旋转.mp3");
        QVERIFY(resources::exists(path));
        QVERIFY(resources::read(path).size() > 1000);
        QCOMPARE(resources::url(path).toString(), QStringLiteral("qrc:") + path);
        QVERIFY(resources::read("/audio/train/没有这个.mp3").isEmpty());
        QVERIFY(resources::url("/no/such/file").isEmpty());
        QVERIFY(resources::read("/../etc/passwd").isEmpty());
    }

    void rootScreenShowsTheWindowAtHome()
    {
        AppRoot root;
        QString error;
        QVERIFY2(root.start(&error), qPrintable(error));
        auto *window = qobject_cast<QQuickWindow *>(root.engine().rootObjects().first());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("翔练培训地面站"));
        QCOMPARE(window->minimumSize(), QSize(1280, 900));
        QVERIFY(window->flags() & Qt::FramelessWindowHint);
        QCOMPARE(root.router().currentPath(), QStringLiteral("/"));
        QVERIFY(window->findChild<QQuickItem *>("interlayer"));
        QVERIFY(window->findChild<QQuickItem *>("app"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
