// Route planning end to end against pelmora-sim over real sockets: a teacher makes a question
// from a template; a student answers it with a route and gets the verdict; a second answer is
// refused as already given (500131) and locks the form.
#include "app/ManualClock.h"
#include "app/SharedValues.h"
#include "app/Toasts.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "planning/PathPlanningStore.h"
#include "planning/PlanningRun.h"
#include "planning/QuestionForm.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "support/SimProcess.h"
#include "support/Await.h"
#include "support/SimService.h"
#include "support/TestImages.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {
constexpr int kWaitMs = 10000;

// One signed-in station: session, REST client, the planning store and run.
struct Station : testsupport::SimService {
    DroneStore drones{rest, session};
    CommonStore common{rest, drones};
    Toasts toasts{clock};
    SharedValues shared;
    PathPlanningStore store{rest};
    PlanningRun run{clock, store, common, session, toasts, shared, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    QStringList shown;

    explicit Station(const QUrl &base) : SimService(base)
    {
        QObject::connect(&toasts, &Toasts::shown, [this](const QString &kind, const QString &text) { shown << kind + ':' + text; });
    }
};

// The take-off point and a closed 50 m square of four waypoints at 35 m, 5 s each, in GCJ-02 as
// the map gives them.
QVariantList squareRoute()
{
    const geo::LngLat home{118.8466, 32.0772};
    QList<geo::LngLat> wgs{geo::destination(home, 0.03, 0)};
    for (double bearing : {90.0, 180.0, 270.0})
        wgs << geo::destination(wgs.last(), 0.05, bearing);
    QVariantList route;
    const geo::LngLat start = geo::wgs84ToGcj02(home);
    route << QVariantMap{{"lng", start.lng}, {"lat", start.lat}, {"height", 0.0}, {"stay", 0.0}};
    for (const geo::LngLat &p : wgs) {
        const geo::LngLat g = geo::wgs84ToGcj02(p);
        route << QVariantMap{{"lng", g.lng}, {"lat", g.lat}, {"height", 35.0}, {"stay", 5.0}};
    }
    return route;
}
} // namespace

class TstPlanningSim : public QObject {
    Q_OBJECT
    std::unique_ptr<SimProcess> m_sim;

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
    }

    void teacherCreatesStudentAnswersOnce()
    {
        // The teacher makes a question from the rectangle template, valid today only.
        Station teacher(m_sim->baseUrl());
        QVERIFY(teacher.signIn(m_sim->baseUrl(), false));
        const QJsonArray templates = testsupport::await(teacher.store.requestTempList());
        QVERIFY(!templates.isEmpty());
        const QJsonObject detail = testsupport::await(teacher.store.requestTempDetail(templates.first().toObject().value("id").toVariant()));
        QVERIFY(detail.value("content").toString().contains("$h1$"));
        QuestionForm form;
        form.useTemplate(detail);
        form.setParamText("h1", "35");
        form.setName(QStringLiteral("正方形航线（集成）"));
        form.setPeriod(QDate::currentDate(), QDate::currentDate());
        QVERIFY(form.validate() && !form.incomplete());
        testsupport::await(teacher.store.createQuestion(form.question()));
        testsupport::await(teacher.store.requestQuestionList());
        QJsonObject made;
        for (const QJsonValue &q : teacher.store.list())
            if (q.toObject().value("name").toString() == form.name())
                made = q.toObject();
        QVERIFY(!made.isEmpty());
        const qint64 id = made.value("id").toInteger();

        // A student answers it correctly and is told so.
        Station student(m_sim->baseUrl());
        QVERIFY(student.signIn(m_sim->baseUrl(), true));
        const QJsonObject question = testsupport::await(student.store.requestQuestionDetail(id));
        QCOMPARE(question.value("param").toObject().value("h1").toInt(), 35);
        student.run.open(id);
        student.run.setHorizontal(5);
        student.run.setVertical(2);
        student.run.setSwerve(QStringLiteral("停止转弯"));
        QVERIFY(student.run.requestClosed(true, true));
        QSignalSpy verdict(&student.run, &PlanningRun::verdict);
        student.run.submit(testsupport::jpegDataUrl(480, 320), squareRoute());
        QVERIFY(verdict.wait(kWaitMs));
        QVERIFY2(verdict[0][0].toBool(), qPrintable(verdict[0][1].toStringList().join("; ")));
        QVERIFY(student.run.submitted());
        QCOMPARE(student.shared.get("isSubmitted"), QVariant(true));

        // Answering again: refused with 500131, which locks the form as well.
        student.run.open(id);
        student.run.setHorizontal(5);
        student.run.setVertical(2);
        student.run.setSwerve(QStringLiteral("停止转弯"));
        QSignalSpy submitted(&student.run, &PlanningRun::submittedChanged);
        student.run.submit(testsupport::jpegDataUrl(480, 320), squareRoute());
        QVERIFY(submitted.wait(kWaitMs));
        QVERIFY(student.run.submitted());
        QCOMPARE(verdict.size(), 1);
        QVERIFY(student.shown.last().startsWith("error:"));
        QVERIFY(!student.run.reading()->running());
    }

    void failingAnswerGivesReasons()
    {
        Station student(m_sim->baseUrl());
        QVERIFY(student.signIn(m_sim->baseUrl(), true));
        testsupport::await(student.store.requestQuestionList());
        QVERIFY(!student.store.list().isEmpty());
        const qint64 id = student.store.list().last().toObject().value("id").toInteger();
        student.run.open(id);
        student.run.setHorizontal(1);
        student.run.setVertical(1);
        student.run.setSwerve(QStringLiteral("不转弯"));
        QSignalSpy verdict(&student.run, &PlanningRun::verdict);
        student.run.submit(testsupport::jpegDataUrl(480, 320), squareRoute().mid(0, 3));
        QVERIFY(verdict.wait(kWaitMs));
        QCOMPARE(verdict[0][0].toBool(), false);
        QVERIFY(verdict[0][1].toStringList().size() >= 2);
    }
};

QTEST_GUILESS_MAIN(TstPlanningSim)
#include "tst_planning_sim.moc"
