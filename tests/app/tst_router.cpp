/*
 * Checks without a window how the router turns a path into view names, panel and parameters, how
 * it turns a name with parameters back into a path, and how history and tab lookups follow the
 * current route. Each test function builds its own Router, so no test starts from another's
 * history. The path table feeds one test row by row; the others make a short sequence of calls and
 * compare the state left behind.
 */
#include "app/Router.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

class TestRouter : public QObject {
    Q_OBJECT
private slots:
    void startsAtHome()
    {
        Router router;
        QCOMPARE(router.currentPath(), QStringLiteral("/"));
        QCOMPARE(router.currentName(), QStringLiteral("Home"));
        QVERIFY(router.rightPanel().isEmpty());
    }

    // Qt Test runs this first and then calls the test of the same name once for each row. Values
    // are matched to columns by position, so a new column needs a value at the same place in every
    // row.
    void pathsResolveToNamesAndAreas_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("rightView");
        QTest::addColumn<QString>("defaultView");
        QTest::addColumn<QString>("id");
        QTest::newRow("fields") << "/edu/praxis-flight" << "PraxisFlightView" << "EduPanel" << "PraxisFlightView" << "" << "";
        QTest::newRow("create") << "/edu/praxis-flight/field-create" << "PraxisFlightFieldCreator" << "EduPanel"
                                << "PraxisFlightFieldCreator" << "" << "";
        QTest::newRow("edit") << "/edu/praxis-flight/42/field-edit" << "PraxisFlightFieldEditor" << "EduPanel"
                              << "PraxisFlightFieldEditor" << "" << "42";
        // The train routes expect no panel, while the right view is still set.
        QTest::newRow("exam") << "/edu/praxis-flight/7/train" << "PraxisFlightTrain" << "" << "PraxisFlightTrain" << ""
                              << "7";
        QTest::newRow("planning run") << "/edu/gcs-planning/12/train" << "PathPlanningTrain" << ""
                                      << "PathPlanningTrain" << "PathPlanningConfig" << "12";
        // This run has no id segment in its path, so the expected id is empty although a default
        // view is set.
        QTest::newRow("return run") << "/edu/gcs-emergency-return/train" << "GcsEmergencyReturnTrain" << ""
                                    << "GcsEmergencyReturnTrain" << "GcsEmergencyReturnCountdown" << "";
        QTest::newRow("record") << "/edu/training-record" << "TrainingRecordView" << "EduPanel" << "TrainingRecordView"
                                << "" << "";
        // A route without a name: navigating to it succeeds and shows the panel, but name and
        // right view stay empty. The lookup by name at the end of the test is skipped for this
        // row.
        QTest::newRow("edu parent") << "/edu" << "" << "EduPanel" << "" << "" << "";
        QTest::newRow("flight") << "/gcs-settings/flight-setting" << "FlightSettingView" << "GcsSettingsPanel"
                                << "FlightSettingView" << "" << "";
        QTest::newRow("battery") << "/gcs-settings/battery-setting" << "BatterySettingView" << "GcsSettingsPanel"
                                 << "BatterySettingView" << "" << "";
        // The path says model-setting and the view is LayoutSettingView, so a view name cannot be
        // derived from its path segment.
        QTest::newRow("layout") << "/factory-settings/model-setting" << "LayoutSettingView" << "FactorySettingsPanel"
                                << "LayoutSettingView" << "" << "";
        QTest::newRow("rc") << "/factory-settings/rc-setting" << "RcSettingView" << "FactorySettingsPanel"
                            << "RcSettingView" << "" << "";
    }
    void pathsResolveToNamesAndAreas()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, panel);
        QFETCH(QString, rightView);
        QFETCH(QString, defaultView);
        QFETCH(QString, id);
        Router router;
        QVERIFY(router.navigate(path));
        QCOMPARE(router.currentName(), name);
        QCOMPARE(router.rightPanel(), panel);
        QCOMPARE(router.rightView(), rightView);
        QCOMPARE(router.defaultView(), defaultView);
        // A missing key yields an invalid QVariant, whose string is empty, so the rows without an
        // id pass with "".
        QCOMPARE(router.params().value("id").toString(), id);
        if (!name.isEmpty()) // every named route can be reached by name with its parameters
            QCOMPARE(Router::pathFor(name, router.params()), path);
    }

    void navigationByNameFillsAndEncodesParameters()
    {
        Router router;
        // The id goes in as a number and must come out as path text: 12 gives
        // /edu/gcs-planning/12/train.
        QVERIFY(router.navigateByName("PathPlanningTrain", {{"id", 12}}));
        QCOMPARE(router.currentPath(), QStringLiteral("/edu/gcs-planning/12/train"));
        // A parameter can never add path segments.
        QVERIFY(router.navigateByName("PraxisFlightFieldEditor", {{"id", "1/../x"}}));
        QCOMPARE(router.currentName(), QStringLiteral("PraxisFlightFieldEditor"));
        // The id must read back with its slashes and dots intact, not cut at the first slash.
        QCOMPARE(router.params().value("id").toString(), QStringLiteral("1/../x"));
    }

    void unknownRoutesNavigateNowhere()
    {
        Router router;
        router.navigate("/edu/praxis-flight");
        // Attached after the first navigation, so that one is not counted and the three refusals
        // below must leave the count at 0.
        QSignalSpy changed(&router, &Router::routeChanged);
        // Each ignoreMessage covers one warning and must precede the call that raises it; the test
        // also fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no route for path"));
        QVERIFY(!router.navigate("/nowhere"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no route named"));
        QVERIFY(!router.navigateByName("NoSuchView"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no route named"));
        QVERIFY(!router.navigateByName("PathPlanningTrain")); // missing id
        QCOMPARE(changed.count(), 0);
        QCOMPARE(router.currentName(), QStringLiteral("PraxisFlightView"));
    }

    void backWalksTheHistory()
    {
        Router router;
        router.navigate("/edu/praxis-flight");
        router.navigateByName("GcsPlanningView");
        router.navigateByName("PathPlanningTrain", {{"id", "3"}});
        // The history is now home, praxis-flight, planning, run 3. The first back gives planning
        // and the next two reach home, where canGoBack turns false.
        router.back();
        QCOMPARE(router.currentName(), QStringLiteral("GcsPlanningView"));
        router.back();
        router.back();
        QCOMPARE(router.currentPath(), QStringLiteral("/"));
        QVERIFY(!router.canGoBack());
        router.back(); // nothing further back
        QCOMPARE(router.currentPath(), QStringLiteral("/"));
    }

    void tabsAreHighlightedByPrefix()
    {
        Router router;
        router.navigateByName("PraxisFlightFieldEditor", {{"id", "5"}});
        QVERIFY(router.isActivePrefix("PraxisFlight"));
        // The second argument comes back when the current view's name starts with the prefix,
        // otherwise the third: PraxisFlightFieldEditor matches PraxisFlight but not GcsPlanning.
        QCOMPARE(router.prefixChoice("PraxisFlight", "active", "").toString(), QStringLiteral("active"));
        QCOMPARE(router.prefixChoice("GcsPlanning", "active", "").toString(), QString());
        const QVariantList tabs = router.panelTabs("EduPanel");
        QCOMPARE(tabs.size(), 4);
        QCOMPARE(tabs.first().toMap().value("label").toString(), QStringLiteral("实践飞行"));
        QCOMPARE(router.panelWidth("EduPanel"), 360);
        QCOMPARE(router.panelWidth("GcsSettingsPanel"), 420);
        QCOMPARE(router.panelWidth("FactorySettingsPanel"), 920);
        QCOMPARE(router.panelTabs("FactorySettingsPanel").size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestRouter)
#include "tst_router.moc"
