// The whole station walked as its users walk it, against pelmora-sim with its demo school over real
// sockets: signed in by a QR scan, a drone linked, then each training screen opened from its list by
// the clicks a user makes (menu, tab, the list's button) and used. Each screen must work, and one
// click must reach the service with exactly one set of the screen's opening requests.
#include "app/Router.h"
#include "geo/Gcj02.h"
#include "emergency/ReturnTraining.h"
#include "emergency/ReturnZones.h"
#include "link/DroneLinkStore.h"
#include "map/MapView.h"
#include "map/RouteEditor.h"
#include "planning/PlanningRun.h"
#include "practical/ExamProgress.h"
#include "practical/ExamSession.h"
#include "practical/FieldLayer.h"
#include "practical/records/ExamRecordStore.h"
#include "service/AuthStore.h"
#include "service/SessionStore.h"
#include "simflight/SimulatedFlight.h"
#include "shell/AppRoot.h"
#include "shell/StartActions.h"
#include "shell/Stores.h"
#include "support/SimProcess.h"
#include "support/SimRequest.h"

#include <QDate>
#include <QJSValue>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace pelmora;

namespace {
constexpr int kWaitMs = 30000;
const QString kDrone = QStringLiteral("PLM24A0001");
const QString kStudent = QStringLiteral("YH240001"); // 王浩然, a student of the demo teacher
const QString kTeacher = QStringLiteral("13857120001");

// Visible items named name under item, in the order of the item tree.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == name)
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}
} // namespace

class TestUserWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::SimProcess> m_sim;
    QTemporaryDir m_folders;
    std::unique_ptr<AppRoot> m_root;
    QQuickWindow *m_window = nullptr;
    QString m_simLog;
    QNetworkAccessManager m_nam;

    // A call of the simulator's control interface: 200 when done, else the refusal's code.
    int control(const QByteArray &verb, const QString &path, const QJsonObject &body)
    {
        const QJsonObject answer =
            testsupport::simRequest(m_nam, m_sim->baseUrl(), verb, path, QJsonDocument(body).toJson(), kWaitMs);
        return answer.value(QStringLiteral("ok")).toBool() ? 200 : answer.value(QStringLiteral("code")).toInt();
    }

    Stores &stores() { return m_root->stores(); }

    QList<QQuickItem *> items(const QString &name, QQuickItem *within = nullptr)
    {
        QList<QQuickItem *> out;
        collect(within ? within : m_window->contentItem(), name, out);
        return out;
    }
    // The first visible item named name whose property has value (any item when property is empty).
    QQuickItem *find(const QString &name, const char *property = nullptr, const QVariant &value = {},
                     QQuickItem *within = nullptr)
    {
        for (QQuickItem *item : items(name, within))
            if (!property || item->property(property) == value)
                return item;
        return nullptr;
    }
    // The first visible item for which test holds.
    QQuickItem *findWhere(const std::function<bool(QQuickItem *)> &test, QQuickItem *item = nullptr)
    {
        item = item ? item : m_window->contentItem();
        if (!item->isVisible())
            return nullptr;
        if (test(item))
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findWhere(test, child))
                return found;
        return nullptr;
    }
    // Clicks a text field and types text in place of what it held.
    bool typeInto(const std::function<QQuickItem *()> &field, const QString &text)
    {
        if (!click(field))
            return false;
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
        return true;
    }
    // Waits until the item shows, then clicks its middle as a user would.
    bool click(const std::function<QQuickItem *()> &item)
    {
        QQuickItem *target = nullptr;
        if (!QTest::qWaitFor([&] { return (target = item()) != nullptr; }, kWaitMs))
            return false;
        // Entering panels slide in and dialogs unfold for half a second: click where the item rests,
        // once no clipping parent hides its middle.
        const auto middle = [&] { return target->mapToScene({target->width() / 2, target->height() / 2}); };
        const auto unclipped = [&] {
            for (QQuickItem *p = target->parentItem(); p; p = p->parentItem())
                if (p->clip() && !p->mapRectToScene(p->boundingRect()).contains(middle()))
                    return false;
            return true;
        };
        QRectF last;
        int still = 0;
        QTest::qWaitFor([&] {
            const QRectF now = target->mapRectToScene(target->boundingRect());
            still = now == last ? still + 1 : 0;
            last = now;
            const bool fullSize = qAbs(now.width() - target->width()) < 0.5 && qAbs(now.height() - target->height()) < 0.5;
            return still >= 3 && fullSize && target->window() && unclipped();
        });
        const QPoint at = middle().toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
        return true;
    }
    // The requests the simulator served so far matching pattern ("GET /api/train/v1/airfields/1").
    int served(const QString &pattern)
    {
        m_simLog += QString::fromUtf8(m_sim->process().readAllStandardError());
        const QRegularExpression line(QStringLiteral("request ") + pattern + QStringLiteral("(\\s|$)"));
        return int(m_simLog.count(line));
    }
    // Once the panels that left are gone (their leave animation ends by deleting them), nothing of
    // the previous route is left to act.
    bool settled()
    {
        return QTest::qWaitFor([&] { return items(QStringLiteral("rightSidePanel")).size() <= 1; }, kWaitMs);
    }
    bool signInAs(const QString &account)
    {
        AuthStore &auth = *stores().auth;
        stores().bus->publish(QStringLiteral("showQr"), QJSValue());
        if (!QTest::qWaitFor([&] { return !auth.qrInfo().isEmpty() && !auth.loading(); }, kWaitMs))
            return false;
        const QString scene = auth.qrInfo().value(QStringLiteral("sceneId")).toVariant().toString();
        if (control("POST", QStringLiteral("/sim/scan"), {{"sceneId", scene}, {"account", account}}) != 200)
            return false;
        return QTest::qWaitFor([&] { return !auth.isOpen() && stores().session->isValid(); }, kWaitMs);
    }

    // From the menu to simulated flight's set-up by the emergency-return tab's first card; each
    // option clicked shows as chosen.
    bool openSimulatedFlight(const QStringList &options)
    {
        if (!click([&] { return find(QStringLiteral("menuEntry"), "label", QStringLiteral("训练与考试")); })
            || !click([&] { return find(QStringLiteral("sectionTab"), "text", QStringLiteral("应急返航")); })
            || !click([&] { return find(QStringLiteral("cardButton"), nullptr, {}, find(QStringLiteral("simulationCard"))); })
            || stores().router->currentPath() != QStringLiteral("/edu/simulated-flight") || !settled())
            return false;
        for (const QString &option : options) {
            const auto button = [&] { return find(QStringLiteral("choice_") + option); };
            if (!click(button) || !QTest::qWaitFor([&] { return button()->property("primary").toBool(); }, kWaitMs))
                return false;
        }
        return true;
    }
    // The simulated drone flown from the keyboard: throttle low (S held), space arms; W climbs
    // until the height is reached and, released, the height holds.
    bool armAndClimbTo(double metres)
    {
        SimulatedFlight &flight = *stores().simulatedFlight;
        if (!QTest::qWaitFor([&] { QQuickItem *keys = find(QStringLiteral("simKeys")); return keys && keys->hasActiveFocus(); }, kWaitMs))
            return false;
        QTest::keyPress(m_window, Qt::Key_S);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTest::keyRelease(m_window, Qt::Key_S);
        if (!flight.isArmed())
            return false;
        QTest::keyPress(m_window, Qt::Key_W);
        const bool up = QTest::qWaitFor([&] { return flight.up() >= metres; }, kWaitMs);
        QTest::keyRelease(m_window, Qt::Key_W);
        return up;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("QT_LOGGING_RULES", "pelmora.sim.http.debug=true");
        // The demo teacher scans each new QR code after 8 s: the first sign-in is theirs, and a
        // scan of the test's own (a student's) has the time to come first on a loaded machine.
        m_sim = std::make_unique<testsupport::SimProcess>(
            QStringList{QStringLiteral("--demo"), QStringLiteral("--scan-delay"), QStringLiteral("8000")}, QString(),
            QProcess::SeparateChannels);
        qunsetenv("QT_LOGGING_RULES");
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
        const AppFolders folders = AppFolders::under(m_folders.path());
        QVERIFY(folders.make());
        {
            QSettings settings(folders.settingsFile(), QSettings::IniFormat);
            settings.setValue("service/baseUrl", m_sim->baseUrl().toString());
            QString origin = m_sim->baseUrl().toString();
            origin.chop(4); // "/api"
            settings.setValue("map/tileUrlTemplate", origin + QStringLiteral("/maptile/{s}/"));
            settings.setValue("voice/muted", true);
        }
        m_root = std::make_unique<AppRoot>(folders);
        QString error;
        QVERIFY2(m_root->start(&error), qPrintable(error));
        m_window = qobject_cast<QQuickWindow *>(m_root->engine().rootObjects().first());
        m_window->showNormal();
        m_window->resize(1280, 900);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QVERIFY(signInAs(kTeacher));
    }

    // Signed in, nothing linked, nobody touching it: once the start-up has played out, nothing in
    // the scene animates (an animation asks for a frame on every frame) and no timer repeats more
    // often than once a second. Then the drone is linked for the walks below.
    void idleStationStopsAnimating()
    {
        QStringList busy;
        const auto stillBusy = [&] {
            busy.clear();
            for (QObject *o : m_window->contentItem()->findChildren<QObject *>()) {
                const bool animating = o->inherits("QQuickAbstractAnimation") && o->property("running").toBool();
                const bool ticking = o->inherits("QQmlTimer") && o->property("running").toBool()
                                     && o->property("repeat").toBool() && o->property("interval").toInt() < 1000;
                if (animating || ticking)
                    busy << QStringLiteral("%1 in %2").arg(QString::fromUtf8(o->metaObject()->className()),
                                                           o->parent() ? QString::fromUtf8(o->parent()->metaObject()->className()) : QString());
            }
            return !busy.isEmpty();
        };
        QVERIFY(QTest::qWaitFor([&] { return !stillBusy(); }, kWaitMs));
        QVERIFY2(!stillBusy(), qPrintable(busy.join(QStringLiteral(", "))));

        m_root->runStartOptions({kDrone, {}});
        QVERIFY(QTest::qWaitFor([&] { return stores().link->isConnected(); }, 2 * kWaitMs));
    }
    void cleanupTestCase()
    {
        m_root.reset();
        m_sim.reset();
    }

    // "开始考试" on a field's card: the field is drawn, the exam starts and judges the flying drone.
    void examFromTheFieldList()
    {
        QVERIFY(click([&] { return find(QStringLiteral("menuEntry"), "label", QStringLiteral("训练与考试")); }));
        QVERIFY(click([&] { return find(QStringLiteral("sectionTab"), "text", QStringLiteral("实践飞行")); }));
        // The screen's opening requests: the field's two standards (the list hands over the field).
        const int standards = served(QStringLiteral("GET /api/train/v1/exams"));
        QVERIFY(click([&] {
            for (QQuickItem *card : items(QStringLiteral("fieldCard")))
                if (card->property("record").value<QJSValue>().property(QStringLiteral("id")).toInt() == 1)
                    return find(QStringLiteral("startExam"), nullptr, {}, card);
            return static_cast<QQuickItem *>(nullptr);
        }));
        QCOMPARE(stores().router->currentPath(), QStringLiteral("/edu/praxis-flight/1/train"));
        QVERIFY(settled());
        QVERIFY(QTest::qWaitFor([&] { return stores().fieldLayer->wholeFieldVisible(); }, kWaitMs));
        QVERIFY(stores().examSession->isRunning());
        QCOMPARE(served(QStringLiteral("GET /api/train/v1/exams")), standards + 2);

        // The drone flies the exam from the ground: the stage leaves "空闲中" and follows it.
        QCOMPARE(control("PUT", QStringLiteral("/sim/drones/%1/flight").arg(kDrone), {{"flight", "exam"}, {"fieldId", 1}}), 200);
        QVERIFY(QTest::qWaitFor([&] { return stores().examProgress->stage() != QStringLiteral("空闲中"); }, 2 * kWaitMs));
        QVERIFY(stores().examSession->isRunning());

        QVERIFY(click([&] { return find(QStringLiteral("exitTraining")); }));
        QCOMPARE(stores().router->currentPath(), QStringLiteral("/edu/praxis-flight"));
        QVERIFY(settled());
        QVERIFY(!stores().examSession->isRunning());
    }

    // A student opens a question: the drawing tools appear and stay.
    void planningFromTheQuestionList()
    {
        QVERIFY(signInAs(kStudent));
        QVERIFY(stores().session->isStudent());
        QVERIFY(click([&] { return find(QStringLiteral("menuEntry"), "label", QStringLiteral("训练与考试")); }));
        QVERIFY(click([&] { return find(QStringLiteral("sectionTab"), "text", QStringLiteral("航线规划")); }));
        QVERIFY(click([&] { return find(QStringLiteral("questionCover")); }));
        QVERIFY(stores().router->currentPath().startsWith(QStringLiteral("/edu/gcs-planning/")));
        const QString id = stores().router->params().value(QStringLiteral("id")).toString();
        QVERIFY(settled());
        QObject *app = m_window->findChild<QObject *>(QStringLiteral("app"));
        QVERIFY(app->property("drawToolsShown").toBool());
        QVERIFY(find(QStringLiteral("addWaypoints")) || find(QStringLiteral("routeDrawTools")));
        QVERIFY(QTest::qWaitFor([&] { return served(QStringLiteral("GET /api/train/v1/routePlanQuestions/") + id) >= 1; }, kWaitMs));
        QCOMPARE(served(QStringLiteral("GET /api/train/v1/routePlanQuestions/") + id), 1);

        QVERIFY(click([&] { return find(QStringLiteral("exitPlanning")); }));
        QVERIFY(settled());
        QVERIFY(!app->property("drawToolsShown").toBool());
    }

    // A teacher sets a question from a template (typing a parameter, then choosing the same
    // template again), a student opens it from the list, hides and shows the task, draws and
    // answers. What the simulator stored is what the two screens showed.
    void planningQuestionSetAndAnswered()
    {
        QVERIFY(signInAs(kTeacher));
        QVERIFY(click([&] { return find(QStringLiteral("menuEntry"), "label", QStringLiteral("训练与考试")); }));
        QVERIFY(click([&] { return find(QStringLiteral("sectionTab"), "text", QStringLiteral("航线规划")); }));
        QVERIFY(click([&] { return find(QStringLiteral("createQuestion")); }));
        QVERIFY(click([&] { return find(QStringLiteral("templateRow")); }));
        const auto heightField = [&] { return find(QStringLiteral("param_h1")); };
        QVERIFY(typeInto(heightField, QStringLiteral("37")));
        QVERIFY(click([&] { return find(QStringLiteral("templateRow")); })); // the same template again
        QCOMPARE(heightField()->property("text").toString(), QStringLiteral("37"));
        // Valid today only: the first box opens the calendar, today is clicked as first and last day.
        QVERIFY(click([&] { return findWhere([](QQuickItem *i) { return i->property("text") == QStringLiteral("选择生效日"); }); }));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const auto todayCell = [&] { return findWhere([&](QQuickItem *i) { return i->property("key").toString() == today; }); };
        QVERIFY(click(todayCell));
        QVERIFY(click(todayCell));
        const QString name = QStringLiteral("走查航线") + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000);
        QVERIFY(typeInto([&] { return findWhere([](QQuickItem *i) { return i->objectName() == QStringLiteral("questionName") && i->inherits("QQuickTextInput"); }); }, name));
        QVERIFY(click([&] { return find(QStringLiteral("submitQuestion")); }));
        const auto tileNamed = [&](const QString &n) {
            return findWhere([&](QQuickItem *i) {
                return i->objectName() == QStringLiteral("questionTile")
                       && i->property("record").value<QJSValue>().property(QStringLiteral("name")).toString() == n;
            });
        };
        QVERIFY(QTest::qWaitFor([&] { return tileNamed(name) != nullptr; }, kWaitMs));
        const qint64 questionId = tileNamed(name)->property("record").value<QJSValue>().property(QStringLiteral("id")).toInt();

        // The student opens it from the list, hides the task and brings it back.
        QVERIFY(signInAs(kStudent));
        QVERIFY(click([&] { return find(QStringLiteral("menuEntry"), "label", QStringLiteral("训练与考试")); }));
        QVERIFY(click([&] { return find(QStringLiteral("sectionTab"), "text", QStringLiteral("航线规划")); }));
        QVERIFY(click([&] { return find(QStringLiteral("questionCover"), nullptr, {}, tileNamed(name)); }));
        QVERIFY(settled());
        QVERIFY(QTest::qWaitFor([&] { return find(QStringLiteral("questionTask")) != nullptr; }, kWaitMs));
        QQuickItem *panel = find(QStringLiteral("questionPanel"));
        QVERIFY(click([&] { return find(QStringLiteral("togglePanel")); }));
        QQuickItem *content = find(QStringLiteral("contentArea"));
        QVERIFY(QTest::qWaitFor([&] { return panel->mapToScene({}).x() >= content->mapToScene({content->width(), 0}).x(); }, kWaitMs));
        QVERIFY(click([&] { return find(QStringLiteral("togglePanel")); }));
        QVERIFY(QTest::qWaitFor([&] { return panel->mapToScene({panel->width(), 0}).x() <= content->mapToScene({content->width(), 0}).x(); }, kWaitMs));
        QVERIFY(find(QStringLiteral("questionTask"))->property("param").value<QJSValue>().property(QStringLiteral("h1")).toInt() == 37);

        // The route: the take-off point, then three waypoints double-clicked below it.
        RouteEditor &editor = *stores().routeEditor;
        QVERIFY(click([&] { return find(QStringLiteral("icon-add-point")); }));
        QVERIFY(QTest::qWaitFor([&] { return editor.count() == 1; }, kWaitMs));
        const QVariantMap start = editor.waypointList().first().toMap();
        const QPoint takeOff = editor.map()->mapToScene(editor.map()->toScreen({start.value("lng").toDouble(), start.value("lat").toDouble()})).toPoint();
        for (const QPoint step : {QPoint(0, 80), QPoint(0, 160), QPoint(-80, 160)})
            QTest::mouseDClick(m_window, Qt::LeftButton, {}, takeOff + step);
        QVERIFY(QTest::qWaitFor([&] { return editor.count() == 4; }, kWaitMs));
        QVERIFY(typeInto([&] { return find(QStringLiteral("horizontalInput")); }, QStringLiteral("5")));
        QVERIFY(typeInto([&] { return find(QStringLiteral("verticalInput")); }, QStringLiteral("2")));
        QVERIFY(click([&] { return find(QStringLiteral("swerveField")); }));
        QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !stores().planningRun->swerve().isEmpty(); }, kWaitMs));
        const QString swerve = find(QStringLiteral("swerveField"))->property("currentText").toString();
        const QVariantList route = editor.waypointList();
        QVERIFY(click([&] { return find(QStringLiteral("submitAnswer")); }));
        QVERIFY(QTest::qWaitFor([&] { return stores().planningRun->submitted(); }, kWaitMs));

        // The simulator holds the question as typed and the answer as drawn and set.
        const QJsonArray answers = testsupport::simRequest(m_nam, m_sim->baseUrl(), "GET", QStringLiteral("/sim/route-answers"), {}, kWaitMs)
                                       .value(QStringLiteral("data")).toArray();
        QVERIFY(!answers.isEmpty());
        const QJsonObject answer = answers.last().toObject();
        QCOMPARE(answer.value(QStringLiteral("questionId")).toInteger(), questionId);
        const QJsonObject body = answer.value(QStringLiteral("body")).toObject();
        const QJsonObject setting = body.value(QStringLiteral("setting")).toObject();
        QCOMPARE(setting.value(QStringLiteral("horizontal")).toDouble(), 5.0);
        QCOMPARE(setting.value(QStringLiteral("vertical")).toDouble(), 2.0);
        QCOMPARE(setting.value(QStringLiteral("swerve")).toVariant().toString(), swerve);
        const QJsonArray points = body.value(QStringLiteral("points")).toArray();
        QCOMPARE(points.size(), route.size() - 1);
        for (qsizetype i = 1; i < route.size(); ++i) {
            const QVariantMap drawn = route.at(i).toMap();
            const geo::LngLat wgs = geo::gcj02ToWgs84({drawn.value("lng").toDouble(), drawn.value("lat").toDouble()});
            const QJsonObject stored = points.at(i - 1).toObject();
            QVERIFY(std::abs(stored.value(QStringLiteral("longitude")).toDouble() - wgs.lng) < 1e-7);
            QVERIFY(std::abs(stored.value(QStringLiteral("latitude")).toDouble() - wgs.lat) < 1e-7);
        }
        const QJsonObject detail = testsupport::simRequest(m_nam, m_sim->baseUrl(), "GET",
                                                           QStringLiteral("/api/train/v1/routePlanQuestions/%1").arg(questionId), {},
                                                           kWaitMs, stores().session->token());
        QCOMPARE(detail.value(QStringLiteral("data")).toObject().value(QStringLiteral("param")).toObject().value(QStringLiteral("h1")).toInt(), 37);

        QVERIFY(click([&] { return find(QStringLiteral("exitPlanning")); }));
        QVERIFY(settled());
    }

    // The teacher again, the drill from its card: the zones are drawn and "模拟位置丢失" is sent.
    void emergencyReturnFromItsCard()
    {
        QVERIFY(signInAs(kTeacher));
        QVERIFY(!stores().session->isStudent());
        QVERIFY(click([&] { return find(QStringLiteral("menuEntry"), "label", QStringLiteral("训练与考试")); }));
        QCOMPARE(control("PUT", QStringLiteral("/sim/drones/%1/flight").arg(kDrone), {{"flight", "emergency-return"}}), 200);
        QVERIFY(click([&] { return find(QStringLiteral("sectionTab"), "text", QStringLiteral("应急返航")); }));
        const int students = served(QStringLiteral("GET /api/user/v1/students"));
        QVERIFY(click([&] { return find(QStringLiteral("cardButton"), nullptr, {}, find(QStringLiteral("practiceCard"))); }));
        QCOMPARE(stores().router->currentPath(), QStringLiteral("/edu/gcs-emergency-return/train"));
        QVERIFY(settled());
        ReturnTraining &training = *stores().returnTraining;
        QVERIFY(QTest::qWaitFor([&] { return training.zones()->isVisible(); }, kWaitMs));
        QCOMPARE(served(QStringLiteral("GET /api/user/v1/students")), students + 1);

        // Out beyond the arrival distance, the loss is simulated and the service told.
        QVERIFY(QTest::qWaitFor([&] { return stores().link->position().homeDist > 30; }, 3 * kWaitMs));
        const int trips = served(QStringLiteral("POST /api/train/v1/returnTrips"));
        QVERIFY(click([&] { return find(QStringLiteral("lossButton")); }));
        QVERIFY(QTest::qWaitFor([&] { return training.isLost(); }, kWaitMs));
        QCOMPARE(served(QStringLiteral("POST /api/train/v1/returnTrips")), trips + 1);
    }

    // Simulated flight from the emergency-return tab's first card, flown by keyboard: the exam runs
    // on the station's own drone as outdoors, a drift during the spin fails it, and the attempt is
    // kept as a simulated-training record without a word to the training service.
    void simulatedExamByKeyboard()
    {
        QVERIFY(openSimulatedFlight({QStringLiteral("实践飞行考试"), QStringLiteral("室内练习场"), QStringLiteral("无风"), QStringLiteral("定点模式")}));
        const auto simulatedRecords = [&] {
            int n = 0;
            for (const QVariant &r : stores().examRecords->records())
                n += r.toMap().value(QStringLiteral("simulated")).toBool();
            return n;
        };
        const int recordsBefore = simulatedRecords();
        const QString postsToService = QStringLiteral("POST /api/train/v1/\\S+");
        const int posts = served(postsToService);

        QVERIFY(click([&] { return find(QStringLiteral("startSimulation")); }));
        QCOMPARE(stores().router->currentPath(), QStringLiteral("/edu/simulated-flight/train"));
        QVERIFY(settled());
        SimulatedFlight &flight = *stores().simulatedFlight;
        ExamProgress &progress = *stores().examProgress;
        QVERIFY(flight.isActive());
        QCOMPARE(flight.windSpeed(), 0.0);
        QVERIFY(!flight.isAttitudeMode());
        QVERIFY(QTest::qWaitFor([&] { return stores().link->isConnected(); }, kWaitMs));
        QCOMPARE(stores().link->webSocket().droneSn, QStringLiteral("SIM-PRACTICE"));
        QVERIFY(stores().examSession->isRunning());
        const auto shown = [&](const QString &name) { QQuickItem *i = find(name); return i ? i->property("text").toString() : QString(); };

        // Armed and up into the exam's height band.
        QVERIFY(armAndClimbTo(2));
        // Hovering at the bucket, tail to the pilot: the exam moves on to the spin.
        QVERIFY(QTest::qWaitFor([&] { return shown(QStringLiteral("stageText")) == QStringLiteral("自旋"); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return shown(QStringLiteral("promptText")) == QStringLiteral("自旋开始，一分钟倒计时"); }, kWaitMs));
        QVERIFY(flight.up() > 1.5 && flight.up() < 5);

        // D spins; once the spin has begun, the right arrow drifts the drone away from where it began.
        QSignalSpy prompts(&progress, &ExamProgress::prompted);
        QTest::keyPress(m_window, Qt::Key_D);
        QVERIFY(QTest::qWaitFor([&] { return !progress.rotationBase().isEmpty(); }, kWaitMs));
        QTest::keyPress(m_window, Qt::Key_Right);
        const auto said = [&] {
            QStringList texts;
            for (const QList<QVariant> &p : prompts)
                texts << p.first().toString();
            return texts;
        };
        const QString failure = QStringLiteral("操作失败，水平偏差过大");
        QVERIFY(QTest::qWaitFor([&] { return !said().filter(QStringLiteral("操作失败，")).isEmpty(); }, kWaitMs));
        QTest::keyRelease(m_window, Qt::Key_Right);
        QTest::keyRelease(m_window, Qt::Key_D);
        QCOMPARE(said().filter(QStringLiteral("操作失败，")), QStringList{failure});
        // The failed spin is a fault point; the second attempt begins away from the bucket.
        QVERIFY(QTest::qWaitFor([&] { return said().contains(QStringLiteral("第二次考试开始")); }, kWaitMs));
        QVERIFY(said().indexOf(failure) < said().indexOf(QStringLiteral("第二次考试开始")));
        QVERIFY(QTest::qWaitFor([&] { return shown(QStringLiteral("promptText")) == QStringLiteral("请进入中心桶, 一分钟倒计时"); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return shown(QStringLiteral("mistakeEntry")).endsWith(QStringLiteral("  ") + failure); }, kWaitMs));
        QCOMPARE(items(QStringLiteral("mistakeEntry")).size(), 1);
        QCOMPARE(shown(QStringLiteral("stageText")), QStringLiteral("自旋"));

        // Leaving ends the simulation; the attempt is listed among the records as simulated.
        QVERIFY(click([&] { return find(QStringLiteral("exitTraining")); }));
        QCOMPARE(stores().router->currentPath(), QStringLiteral("/edu/simulated-flight"));
        QVERIFY(settled());
        QVERIFY(!flight.isActive());
        QVERIFY(!stores().examSession->isRunning());
        QVERIFY(click([&] { return find(QStringLiteral("sectionTab"), "text", QStringLiteral("训练记录")); }));
        QVERIFY(QTest::qWaitFor([&] { return simulatedRecords() == recordsBefore + 1; }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return find(QStringLiteral("recordCard")) != nullptr; }, kWaitMs));
        QQuickItem *newest = find(QStringLiteral("recordCard"));
        QVERIFY(findWhere([](QQuickItem *i) { return i->property("text") == QStringLiteral("模拟训练（模拟无人机）"); }, newest));
        QCOMPARE(find(QStringLiteral("recordVerdict"), nullptr, {}, newest)->property("text").toString(), QStringLiteral("未完成"));
        QCOMPARE(served(postsToService), posts);
    }

    // The emergency return on the simulated drone: flown out by keyboard in attitude mode, the loss
    // is simulated and judged in the station; flying on away fails the drill, and nothing of it
    // goes to the training service.
    void simulatedReturnDrill()
    {
        QVERIFY(openSimulatedFlight({QStringLiteral("应急返航"), QStringLiteral("室内练习场"), QStringLiteral("无风")}));
        QVERIFY(!find(QStringLiteral("modeChoice"))); // the drill is flown in attitude mode
        const QString trips = QStringLiteral("POST /api/train/v1/returnTrips");
        const int tripsBefore = served(trips);

        QVERIFY(click([&] { return find(QStringLiteral("startSimulation")); }));
        QCOMPARE(stores().router->currentPath(), QStringLiteral("/edu/gcs-emergency-return/train"));
        QVERIFY(settled());
        SimulatedFlight &flight = *stores().simulatedFlight;
        ReturnTraining &training = *stores().returnTraining;
        QVERIFY(flight.isActive());
        QVERIFY(flight.isAttitudeMode());
        QVERIFY(QTest::qWaitFor([&] { return stores().link->isConnected(); }, kWaitMs));
        const auto keysFocused = [&] { QQuickItem *keys = find(QStringLiteral("simKeys")); return keys && keys->hasActiveFocus(); };

        // Armed, up to 4 m and forward beyond the arrival distance.
        QVERIFY(armAndClimbTo(4));
        const double away = training.zones()->arrivalDistance() + 3;
        const auto distance = [&] { return std::hypot(flight.east(), flight.north()); };
        QTest::keyPress(m_window, Qt::Key_Up);
        QVERIFY(QTest::qWaitFor([&] { return distance() > away; }, kWaitMs));
        QTest::keyRelease(m_window, Qt::Key_Up);

        // The loss, then on away from home instead of back: the drill fails.
        QVERIFY(click([&] { return find(QStringLiteral("lossButton")); }));
        QVERIFY(QTest::qWaitFor([&] { return training.isLost() && flight.isDrillActive(); }, kWaitMs));
        QVERIFY(QTest::qWaitFor(keysFocused, kWaitMs));
        QTest::keyPress(m_window, Qt::Key_Up);
        QVERIFY(QTest::qWaitFor([&] { return !flight.drillResult().isEmpty(); }, kWaitMs));
        QTest::keyRelease(m_window, Qt::Key_Up);
        QCOMPARE(flight.drillResult(), QStringLiteral("考试未通过"));
        QVERIFY(QTest::qWaitFor([&] { QQuickItem *t = find(QStringLiteral("broadcastText")); return t && t->property("text") == QStringLiteral("考试未通过"); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return find(QStringLiteral("mistakeRow")) != nullptr; }, kWaitMs));
        QCOMPARE(training.errorList(), QStringList{QStringLiteral("返航角偏差过大")});
        QCOMPARE(served(trips), tripsBefore);

        QVERIFY(click([&] { return find(QStringLiteral("exitTraining")); }));
        QCOMPARE(stores().router->currentPath(), QStringLiteral("/edu/simulated-flight"));
        QVERIFY(settled());
        QVERIFY(!flight.isActive());
        QVERIFY(!stores().link->isConnected());
    }
};

QTEST_MAIN(TestUserWalk)
#include "tst_user_walk.moc"
