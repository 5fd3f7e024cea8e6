#include "app/Router.h"
#include "app/Toasts.h"
#include "shell/AppRoot.h"
#include "shell/Stores.h"
#include "shell/WindowOps.h"
#include "app/Resources.h"
#include "practical/records/ExamRecordDb.h"
#include "shell/DisplayFont.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QStandardPaths>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora;

// Starts the whole interface offscreen, as the shell does.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Whatever the station stores goes to the folders it is given; should anything reach for the
    // user's own, test mode keeps it out of them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void singleInstancesAreCreatedInStartupOrder()
    {
        QTemporaryDir folders;
        AppRoot root(AppFolders::under(folders.path()));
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
        QTemporaryDir folders;
        AppRoot root(AppFolders::under(folders.path()));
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

    // The display face is among the fonts before the interface is built: the theme uses it without
    // loading the file again, and what is not shown at start (the QR dialog, the exam and heading
    // panels) is not built.
    void rootScreenStartsLight()
    {
        QTemporaryDir folders;
        AppRoot root(AppFolders::under(folders.path()));
        QString error;
        QVERIFY2(root.start(&error), qPrintable(error));
        QCOMPARE(registerDisplayFont(), QStringLiteral("AR PL KaitiM GB"));
        QVERIFY(QFontDatabase::hasFamily(QStringLiteral("AR PL KaitiM GB")));
        QQmlComponent probe(&root.engine());
        probe.setData("import QtQuick\nimport Pelmora\nQtObject { property string family: Theme.fontFamily; "
                      "property url loading: Theme.displayFont.source }",
                      QUrl(QStringLiteral("qrc:/Pelmora/ThemeProbe.qml"))); // beside the module's files
        std::unique_ptr<QObject> theme(probe.create());
        QVERIFY2(theme, qPrintable(probe.errorString()));
        QCOMPARE(theme->property("family").toString(), QStringLiteral("AR PL KaitiM GB"));
        QVERIFY(theme->property("loading").toUrl().isEmpty());
        auto *window = qobject_cast<QQuickWindow *>(root.engine().rootObjects().first());
        QVERIFY(window);
        for (const char *name : {"qrPanel", "flankPanel", "yawPanel"})
            QVERIFY2(!window->findChild<QQuickItem *>(name), name);
        QVERIFY(window->findChild<QQuickItem *>("dashboard"));
    }

    // The map takes its place, and the record database is opened, once the window has shown its
    // first frame.
    void mapAndRecordsFollowTheFirstFrame()
    {
        QTemporaryDir folders;
        const QString records = ExamRecordDb::fileIn(AppFolders::under(folders.path()).data);
        AppRoot root(AppFolders::under(folders.path()));
        QString error;
        QVERIFY2(root.start(&error), qPrintable(error));
        auto *window = qobject_cast<QQuickWindow *>(root.engine().rootObjects().first());
        QVERIFY(window);
        auto *map = window->findChild<QQuickItem *>("map");
        QVERIFY(map);
        QCOMPARE(map->width(), 0.0);
        QVERIFY(!QFileInfo::exists(records));
        QSignalSpy shown(root.stores().windowOps, &WindowOps::firstFrameShownChanged);
        QVERIFY(shown.wait(10000));
        QVERIFY(root.stores().windowOps->firstFrameShown());
        QVERIFY(map->width() > 0);
        QVERIFY(QFileInfo::exists(records));
        QCOMPARE(map->size(), window->findChild<QQuickItem *>("mapSlot")->size());
    }

    // Without a session the refused start-up requests show the one warning, not a second, red
    // "请重新登录" beside it.
    void freshStartShowsOneWarning()
    {
        QTemporaryDir folders;
        AppRoot root(AppFolders::under(folders.path()));
        QString error;
        QVERIFY2(root.start(&error), qPrintable(error));
        QCoreApplication::processEvents();
        const QVariantList toasts = root.toasts().items();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().toMap().value("kind").toString(), QStringLiteral("warning"));
        QCOMPARE(toasts.first().toMap().value("text").toString(), QStringLiteral("登录凭证无效，请重新扫码登录"));
        // Nothing was written outside the given folders' root.
        QVERIFY(QFileInfo::exists(folders.filePath(QStringLiteral("config"))));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
