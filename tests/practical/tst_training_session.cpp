/*
 * Opens and closes a training session on a fake network and checks what the field, the exam, the
 * track and the messages look like after each step. A test stores a field detail or lets open()
 * request it, answers the two standards requests, and flies the drone with hold(). Answers act on
 * the stores at once, but the whole-field view follows later, so tests call turn() before they
 * look at it. Each test function builds its own TrainingWorld, so no state passes from one test to
 * the next.
 */
#include "TrainingWorld.h"

#include <QSignalSpy>
#include <QTest>

using namespace examtest;

namespace {
// The radius is listed twice, 6 and then 9, and the tests expect 6: the first entry of a name
// counts. The deviation is the string "1.5" and is expected as the number 1.5, so numeric strings
// must be accepted beside JSON numbers.
const QJsonArray kEight{QJsonObject{{"name", "8字圆圈半径"}, {"value", 6}},
                        QJsonObject{{"name", "8字水平偏差阈值"}, {"value", "1.5"}},
                        QJsonObject{{"name", "8字圆圈半径"}, {"value", 9}}};
const QJsonArray kSpin{QJsonObject{{"name", "自旋水平偏差阈值"}, {"value", 2.5}}};
} // namespace

// Opening and closing the training screen: the field, its standards, the rotation lock and the exam.
class TstTrainingSession : public QObject {
    Q_OBJECT
private slots:
    // Collects the signals of several objects in one list, because the order between objects is
    // what matters here and a spy per signal would not show it.
    void opensAndClosesInOrder()
    {
        TrainingWorld w;
        // With both centres empty beforehand, setting them on opening is a change that the log can
        // show.
        w.field.setCenter1(std::nullopt);
        w.field.setCenter2(std::nullopt);
        QStringList log;
        const auto note = [&log](const char *what) { return [&log, what] { log << what; }; };
        QObject::connect(&w.track, &ExamTrack::recordingChanged, note("track"));
        QObject::connect(&w.field, &FieldLayer::center1Changed, note("center1"));
        QObject::connect(&w.field, &FieldLayer::center2Changed, note("center2"));
        QObject::connect(&w.field, &FieldLayer::radiusChanged, note("radius"));
        QObject::connect(&w.field, &FieldLayer::hOffsetChanged, note("hOffset"));
        QObject::connect(&w.field, &FieldLayer::midHOffsetChanged, note("midHOffset"));
        QObject::connect(&w.field, &FieldLayer::wholeFieldVisibleChanged, note("wholeField"));
        QObject::connect(&w.field, &FieldLayer::adjustMapRequested, note("adjustMap"));
        QObject::connect(&w.training, &TrainingSession::rotationLockedChanged, note("rotationLock"));
        QObject::connect(&w.session, &ExamSession::runningChanged, note("exam"));

        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        // The track records and both centres are set before the exam starts running. Closing goes
        // the other way for these two: the exam stops first, then the track.
        QCOMPARE(log, (QStringList{"track", "rotationLock", "center1", "center2", "exam"}));
        QVERIFY(w.training.isRotationLocked());
        QVERIFY(w.session.isRunning());
        QCOMPARE(w.service.network.count("/train/v1/airfields/1"), 0); // the detail was used
        const auto requests = w.standardsRequests();
        QCOMPARE(requests.size(), 2);
        QStringList types;
        for (auto *r : requests) {
            types << r->query("type");
            QCOMPARE(r->query("envGrade"), QStringLiteral("有风"));
            QCOMPARE(r->query("licenseId"), QStringLiteral("2"));
        }
        QCOMPARE(types, (QStringList{"8字", "自旋"}));

        log.clear();
        // Answered in the reverse order of the requests, to show that the spin values wait for the
        // figure-eight ones.
        w.answerStandards("自旋", 200, kSpin);
        QVERIFY(log.isEmpty()); // nothing before both have answered
        w.answerStandards("8字", 200, kEight);
        // The three values are written within the second answer. The whole-field view and the map
        // adjustment come only with the next turn(), when the new radius and offsets are already
        // in place.
        QCOMPARE(log, (QStringList{"radius", "hOffset", "midHOffset"}));
        QCOMPARE(w.field.radius(), 6.0);
        QCOMPARE(w.field.hOffset(), 1.5);
        QCOMPARE(w.field.midHOffset(), 2.5);
        w.turn();
        QCOMPARE(log, (QStringList{"radius", "hOffset", "midHOffset", "wholeField", "adjustMap"}));
        QVERIFY(w.field.wholeFieldVisible());

        log.clear();
        w.training.close();
        QCOMPARE(log, (QStringList{"wholeField", "rotationLock", "exam", "track"}));
        QVERIFY(!w.field.wholeFieldVisible());
        QVERIFY(!w.training.isRotationLocked());
        QVERIFY(!w.session.isRunning());
        QVERIFY(!w.track.isRecording()); // nothing flown after leaving joins the exam's track
    }

    // Each row gives the two statuses, the two answers, and the values expected afterwards in the
    // order radius, hOffset, midHOffset.
    void standardsApplyOnlyWhenBothSucceed_data()
    {
        QTest::addColumn<int>("eightStatus");
        QTest::addColumn<int>("spinStatus");
        QTest::addColumn<QJsonArray>("eight");
        QTest::addColumn<QJsonArray>("spin");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QList<double>>("values"); // radius, hOffset, midHOffset
        // The field's values before any standard arrives. A row in which one request fails must
        // leave all three, even those the successful answer brought: with the spin failing, the
        // radius stays 5 although the figure-eight answer says 6.
        const QList<double> before{5, 1, 2};
        QTest::newRow("both") << 200 << 200 << kEight << kSpin << true << QList<double>{6, 1.5, 2.5};
        QTest::newRow("figure-eight fails") << 500 << 200 << kEight << kSpin << false << before;
        QTest::newRow("spin fails") << 200 << 400 << kEight << kSpin << false << before;
        // A successful answer without entries still counts as success, so the figure-eight values
        // become 0 and 0, while the spin answer supplies 2.5.
        QTest::newRow("missing are 0") << 200 << 200 << QJsonArray{} << kSpin << true << QList<double>{0, 0, 2.5};
        QTest::newRow("not a number is 0")
            << 200 << 200 << QJsonArray{QJsonObject{{"name", "8字圆圈半径"}, {"value", "大"}}} << QJsonArray{}
            << true << QList<double>{0, 0, 0};
    }
    void standardsApplyOnlyWhenBothSucceed()
    {
        QFETCH(int, eightStatus);
        QFETCH(int, spinStatus);
        QFETCH(QJsonArray, eight);
        QFETCH(QJsonArray, spin);
        QFETCH(bool, applied);
        QFETCH(QList<double>, values);
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        w.answerStandards("8字", eightStatus, eight);
        w.answerStandards("自旋", spinStatus, spin);
        w.turn();
        QCOMPARE((QList<double>{w.field.radius(), w.field.hOffset(), w.field.midHOffset()}), values);
        // The whole field is shown only when the standards were applied, hence the turn() above:
        // without it the view could not have appeared yet in the successful rows.
        QCOMPARE(w.field.wholeFieldVisible(), applied);
        QVERIFY(w.toasts.items().isEmpty()); // no message either way
    }

    // The stored detail belongs to field 1 while the session opens field 7, so the detail must be
    // requested. Centres, exam and standards requests all wait for that answer and then follow
    // within it, without a turn().
    void fieldLoadedWhenDetailIsEmpty()
    {
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record(1)); // another field's detail is not this route's
        w.training.open(7);
        QVERIFY(!w.session.isRunning()); // not before the field is here
        QVERIFY(!w.field.center1().has_value());
        w.pending("/train/v1/airfields/7")->respond(200, QJsonObject{{"data", w.record(7)}});
        QVERIFY(w.field.center1().has_value());
        QVERIFY(w.session.isRunning());
        QCOMPARE(w.standardsRequests().size(), 2);
    }

    void failedFieldLoad_data()
    {
        QTest::addColumn<bool>("withMsg");
        QTest::addColumn<QStringList>("toasts");
        // A message from the service is placed before the note that the exam has not started;
        // without one, a general text about the failed loading takes its place.
        QTest::newRow("service message") << true << QStringList{"error:场地不存在，考试未开始"};
        QTest::newRow("transport failure") << false << QStringList{"error:训练场地加载失败，考试未开始"};
    }
    void failedFieldLoad()
    {
        QFETCH(bool, withMsg);
        QFETCH(QStringList, toasts);
        TrainingWorld w;
        // The previous field, drawn and with its exam: neither stays for a field that fails to load.
        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        // With the stored detail emptied, opening field 7 has nothing to use and must send the
        // request that fails below.
        w.fields.updateFieldDetail({});
        w.training.open(7);
        auto *r = w.pending("/train/v1/airfields/7");
        QVERIFY(r);
        if (withMsg)
            r->respond(404, QJsonObject{{"code", 404}, {"msg", "场地不存在"}});
        else
            r->fail();
        // Gives anything delayed the chance to appear, so that the checks below would also catch a
        // late drawing.
        w.turn();
        QStringList shown;
        for (const QVariant &t : w.toasts.items())
            shown << t.toMap().value("kind").toString() + ':' + t.toMap().value("text").toString();
        QCOMPARE(shown, toasts);
        QVERIFY(!w.field.center1().has_value() && !w.field.center2().has_value()); // nothing drawn
        QVERIFY(!w.field.wholeFieldVisible());
        QVERIFY(!w.session.isRunning()); // and no exam judged against another field
    }

    // Both answers succeed and would set the radius to 6 if the session were open. After close()
    // the radius must keep its initial 5, and the turn() makes sure that no delayed whole-field
    // view follows.
    void lateAnswersAfterClosingChangeNothing()
    {
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        w.training.close();
        w.answerStandards("8字", 200, kEight);
        w.answerStandards("自旋", 200, kSpin);
        w.turn();
        QCOMPARE(w.field.radius(), 5.0);
        QVERIFY(!w.field.wholeFieldVisible());
    }

    // The limit itself counts as taken off: 0.5 starts the exam, 0.4 does not.
    void takeOffAtHalfAMetre_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("started");
        QTest::newRow("0.4 m") << 0.4 << false;
        QTest::newRow("0.5 m") << 0.5 << true;
        QTest::newRow("2 m") << 2.0 << true;
    }
    void takeOffAtHalfAMetre()
    {
        QFETCH(double, height);
        QFETCH(bool, started);
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        // At height 0 the stage must stay idle; otherwise the climb in the next step would prove
        // nothing.
        w.hold(0, 0, 0, 0, 300);
        QCOMPARE(w.progress.stage(), QStringLiteral("空闲中"));
        w.hold(0, 0, height, 0, 300);
        QCOMPARE(w.progress.stage() != QStringLiteral("空闲中"), started);
        QCOMPARE(w.promptTexts().contains(QStringLiteral("考试开始，请操作无人机飞行至高度大于1.5米，小于5米")), started);
    }

    void reopeningDuringAnExamStartsIdle()
    {
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record());
        w.training.open(1);
        w.takeOffIntoSpin();
        QCOMPARE(w.progress.stage(), QStringLiteral("自旋"));
        w.training.close();
        QCOMPARE(w.progress.stage(), QStringLiteral("空闲中")); // nothing of the left exam stays shown
        w.training.open(1);
        QCOMPARE(w.progress.stage(), QStringLiteral("空闲中"));
        QVERIFY(w.training.isRotationLocked());
    }

    // A screen leaving after the next one has opened closes nothing.
    void closingAnEarlierOpeningChangesNothing()
    {
        TrainingWorld w;
        w.fields.updateFieldDetail(w.record());
        // open() returns a number that stands for this opening. close() with the number of an
        // earlier opening is ignored, while the latest number ends the exam.
        const int first = w.training.open(1);
        const int second = w.training.open(1);
        w.training.close(first);
        QVERIFY(w.session.isRunning());
        QVERIFY(w.training.isRotationLocked());
        w.training.close(second);
        QVERIFY(!w.session.isRunning());
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstTrainingSession)
#include "tst_training_session.moc"
