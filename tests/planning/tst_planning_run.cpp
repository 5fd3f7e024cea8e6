// The route-planning store and the training run over a fake network, in virtual time: the
// requests and what they change, the phases, the form rules, the submission and the verdict.
#include "app/SharedValues.h"
#include "app/Toasts.h"
#include "geo/Gcj02.h"
#include "planning/PathPlanningStore.h"
#include "planning/PlanningRun.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/ServiceWorld.h"
#include "support/TestImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {

const QJsonObject kStudent{{"student", QJsonObject{{"id", 31}}}};
const QJsonObject kTeacher{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}};
constexpr qint64 kWall = 1'790'000'000'000;

// Take-off point and three waypoints near Nanjing (GCJ-02).
QVariantList route()
{
    QVariantList points;
    for (int i = 0; i < 4; ++i)
        points << QVariantMap{{"lng", 118.8 + i * 0.001}, {"lat", 32.05}, {"height", i ? 30.0 : 0.0}, {"stay", i ? 5.0 : 0.0}};
    return points;
}

struct RunWorld : ServiceWorld {
    DroneStore drones{rest, session};
    CommonStore common{rest, drones};
    Toasts toasts{clock};
    SharedValues shared;
    PathPlanningStore store{rest};
    qint64 wall = kWall;
    PlanningRun run{clock, store, common, session, toasts, shared, [this] { return wall; }};
    QStringList shown;

    explicit RunWorld(bool student = true)
    {
        signIn(student ? "student" : "teacher", student ? kStudent : kTeacher);
        QObject::connect(&toasts, &Toasts::shown, [this](const QString &kind, const QString &text) { shown << kind + ':' + text; });
    }
    FakeReply *pending(const QString &path) const { return network.pending(path).value(0); }
    void settle() { QCoreApplication::sendPostedEvents(); }
    // Fills the form and submits the route; the upload is pending afterwards.
    void fillAndSubmit()
    {
        run.setHorizontal(5);
        run.setVertical(2);
        run.setSwerve(QStringLiteral("停止转弯"));
        run.submit(testsupport::jpegDataUrl(800, 400), route());
    }
    void answerUpload()
    {
        pending("/train/v1/files/upload")->respond(200, QJsonObject{{"code", 200}, {"data", QJsonObject{{"fileUrl", "http://h/f/c.jpg"}}}});
        settle();
    }
};

} // namespace

class TstPlanningRun : public QObject {
    Q_OBJECT
private slots:
    void storeFetchesAndKeepsOnFailure()
    {
        RunWorld w;
        w.store.requestQuestionList();
        QCOMPARE(w.pending("/train/v1/routePlanQuestions")->query("pageSize"), QStringLiteral("9999"));
        w.pending("/train/v1/routePlanQuestions")->respond(200, QJsonObject{{"data", QJsonObject{{"records", QJsonArray{QJsonObject{{"id", 1}}}}}}});
        w.settle();
        QCOMPARE(w.store.list().size(), 1);
        const auto failed = w.store.requestQuestionList();
        w.pending("/train/v1/routePlanQuestions")->respond(500, QJsonObject{{"code", 500}, {"msg", "坏了"}});
        w.settle();
        QCOMPARE(failureOf(failed)->msg(), QStringLiteral("坏了"));
        QCOMPARE(w.store.list().size(), 1);

        w.store.requestTempList();
        w.pending("/train/v1/routeTemplates")->respond(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 2}}}}});
        w.store.requestTempDetail(2);
        w.pending("/train/v1/routeTemplates/2")->respond(200, QJsonObject{{"data", QJsonObject{{"id", 2}, {"title", "T"}}}});
        w.store.requestQuestionDetail(9);
        w.pending("/train/v1/routePlanQuestions/9")->respond(200, QJsonObject{{"data", QJsonObject{{"id", 9}}}});
        w.settle();
        QCOMPARE(w.store.tempList().size(), 1);
        QCOMPARE(w.store.tempDetails().value("2").toObject().value("title").toString(), QStringLiteral("T"));
        QCOMPARE(w.store.detail().value("id").toInt(), 9);

        w.store.createQuestion({{"name", "q"}, {"templateId", 2}, {"effectiveTime", 1}, {"expireTime", 2}, {"param", QJsonObject{}}, {"extra", 1}});
        const QJsonObject body = w.network.last()->json();
        QCOMPARE(w.network.last()->verb, QByteArray("POST"));
        QVERIFY(!body.contains("extra"));
        QCOMPARE(body.keys().size(), 5);
    }

    void readingThenAnswering()
    {
        RunWorld w;
        w.run.open(4);
        QCOMPARE(w.run.phase(), QStringLiteral("reading"));
        QCOMPARE(w.run.beginTime(), kWall);
        QCOMPARE(w.shared.get("isSubmitted"), QVariant(false));
        w.clock.advance(59'999);
        QCOMPARE(w.run.phase(), QStringLiteral("reading"));
        QCOMPARE(w.run.reading()->remaining(), 1);
        w.clock.advance(1);
        QCOMPARE(w.run.phase(), QStringLiteral("answering"));
        QCOMPARE(w.run.answering()->remaining(), 360);
        QVERIFY(w.run.answering()->running());
        w.clock.advance(360'000);
        QVERIFY(w.run.timeUp());
        QCOMPARE(w.run.answering()->remaining(), 0);
        QCOMPARE(w.shown, QStringList{"error:时间到，请提交答题"});
        // Still answerable once the time is up.
        w.fillAndSubmit();
        QVERIFY(w.pending("/train/v1/files/upload"));
        w.run.close();
        QVERIFY(!w.shared.get("isSubmitted").isValid());
    }

    void formRules()
    {
        RunWorld w;
        w.run.open(4);
        w.run.checkField("horizontal");
        QCOMPARE(w.run.messages().value("horizontal").toString(), QStringLiteral("水平速度必填"));
        w.run.setHorizontal("7.5");
        w.run.checkField("horizontal");
        QVERIFY(!w.run.messages().contains("horizontal"));
        w.run.setVertical(2);
        w.run.submit(testsupport::jpegDataUrl(10, 10), route()); // swerve unset
        QCOMPARE(w.run.messages().value("swerve").toString(), QStringLiteral("转弯方式必填"));
        QCOMPARE(w.network.requests.size(), 0);
        w.run.setSwerve("停止转弯");
        QVERIFY(!w.run.messages().contains("swerve"));
        QCOMPARE(w.run.setting(), (QJsonObject{{"horizontal", 7.5}, {"vertical", 2}, {"swerve", "停止转弯"}, {"closed", false}}));

        QVERIFY(!w.run.requestClosed(true, false));
        QCOMPARE(w.shown.last(), QStringLiteral("error:航点数必须在2个以上"));
        QVERIFY(!w.run.closed());
        QVERIFY(w.run.requestClosed(true, true));
        QVERIFY(w.run.closed());
    }

    void exitRule_data()
    {
        QTest::addColumn<bool>("student");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("student with waypoints") << true << 3 << false;
        QTest::newRow("student with take-off only") << true << 1 << true;
        QTest::newRow("teacher with waypoints") << false << 3 << true;
    }
    void exitRule()
    {
        QFETCH(bool, student);
        QFETCH(int, points);
        QFETCH(bool, leaves);
        RunWorld w(student);
        w.run.open(4);
        QCOMPARE(w.run.mayLeave(points), leaves);
        QCOMPARE(w.shown, leaves ? QStringList() : QStringList{"warning:请完成答题"});
    }

    void answerIsWgs84WithoutTakeOff()
    {
        const QVariantList points = route();
        const QJsonObject a = PlanningRun::buildAnswer(4, 10, 20, "u", points, {{"closed", true}});
        const QJsonArray sent = a.value("points").toArray();
        QCOMPARE(sent.size(), 3);
        const geo::LngLat start = geo::gcj02ToWgs84({118.8, 32.05});
        QCOMPARE(a.value("startPointLongitude").toDouble(), start.lng);
        QCOMPARE(a.value("startPointLatitude").toDouble(), start.lat);
        const geo::LngLat first = geo::gcj02ToWgs84({118.801, 32.05});
        QCOMPARE(sent[0].toObject().value("longitude").toDouble(), first.lng);
        QVERIFY(std::abs(first.lng - 118.801) > 1e-4); // really converted
        QCOMPARE(sent[0].toObject().value("height").toDouble(), 30.0);
        QCOMPARE(sent[0].toObject().value("duration").toDouble(), 5.0);
        QCOMPARE(a.value("setting").toObject().value("closed").toBool(), true);
    }

    void submitsAndShowsVerdict()
    {
        RunWorld w;
        w.run.open(4);
        QSignalSpy verdict(&w.run, &PlanningRun::verdict);
        w.clock.advance(90'000);
        w.wall = kWall + 90'000;
        w.fillAndSubmit();
        QVERIFY(w.run.busy());
        FakeReply *upload = w.pending("/train/v1/files/upload");
        QVERIFY(upload->body.contains("path-planning-cover"));
        w.answerUpload();
        FakeReply *answer = w.pending("/train/v1/routePlanAnswers");
        QVERIFY(answer);
        const QJsonObject body = answer->json();
        QCOMPARE(body.value("questionId").toInteger(), 4);
        QCOMPARE(body.value("beginTime").toInteger(), kWall);
        QCOMPARE(body.value("finishedTime").toInteger(), kWall + 90'000);
        QCOMPARE(body.value("imageUrl").toString(), QStringLiteral("http://h/f/c.jpg"));
        QCOMPARE(body.value("points").toArray().size(), 3);
        answer->respond(200, QJsonObject{{"code", 200}, {"data", QJsonObject{{"isPass", false}, {"errors", QJsonArray{QJsonObject{{"message", "航点数量应为4个，实际为3个"}}}}}}});
        w.settle();
        QVERIFY(w.run.submitted());
        QCOMPARE(w.shared.get("isSubmitted"), QVariant(true));
        QCOMPARE(verdict.size(), 1);
        QCOMPARE(verdict[0][0].toBool(), false);
        QCOMPARE(verdict[0][1].toStringList(), QStringList{"航点数量应为4个，实际为3个"});
        // The countdown stays paused and the form locked.
        const int left = w.run.answering()->remaining();
        w.clock.advance(10'000);
        QCOMPARE(w.run.answering()->remaining(), left);
        w.fillAndSubmit();
        QVERIFY(!w.pending("/train/v1/files/upload"));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("submitted");
        QTest::newRow("already answered") << 500131 << true;
        QTest::newRow("other refusal") << 400 << false;
    }
    void refusals()
    {
        QFETCH(int, code);
        QFETCH(bool, submitted);
        RunWorld w;
        w.run.open(4);
        w.fillAndSubmit();
        w.answerUpload();
        w.pending("/train/v1/routePlanAnswers")->respond(code == 500131 ? 409 : 400, QJsonObject{{"code", code}, {"msg", "拒绝"}});
        w.settle();
        QCOMPARE(w.shown.last(), QStringLiteral("error:拒绝"));
        QCOMPARE(w.run.submitted(), submitted);
        QVERIFY(!w.run.busy());
        QCOMPARE(w.run.reading()->running(), !submitted);
    }

    void failedUploadSendsNothing()
    {
        RunWorld w;
        w.run.open(4);
        w.fillAndSubmit();
        w.pending("/train/v1/files/upload")->respond(500, QJsonObject{{"code", 500}, {"msg", "上传失败"}});
        w.settle();
        QCOMPARE(w.shown.last(), QStringLiteral("error:上传失败"));
        QCOMPARE(w.network.count("/train/v1/routePlanAnswers"), 0);
        QVERIFY(!w.run.submitted() && !w.run.busy());
    }

    void teacherNeverSubmits()
    {
        RunWorld w(false);
        w.run.open(4);
        w.fillAndSubmit();
        QCOMPARE(w.network.requests.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TstPlanningRun)
#include "tst_planning_run.moc"
