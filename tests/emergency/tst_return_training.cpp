// The emergency-return exercise in virtual time: prompts, thresholds and zones, the loss button's
// checks, the student queue, the countdown, reappearance and error points, and the lost state's
// UI events on every way out.
#include "ReturnWorld.h"

#include "emergency/ReturnPrompts.h"

#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using namespace returntest;

namespace {
// Largest distance in metres from home to a point of a ring ([lng, lat] pairs, GCJ-02).
double ringRadius(const QVariantList &ring, geo::LngLat centre)
{
    // Starts at 0, so an empty ring has radius 0. The farthest point counts, which means one stray
    // point is enough to fail a radius check.
    double r = 0;
    for (const QVariant &p : ring) {
        const QVariantList l = p.toList();
        // Each point is read as longitude first, and distanceKm answers in kilometres, hence the
        // factor 1000.
        r = std::max(r, geo::distanceKm(centre, {l.at(0).toDouble(), l.at(1).toDouble()}) * 1000);
    }
    return r;
}
} // namespace

// Every test builds its own ReturnWorld, so nothing carries over from one test or data row to the
// next. Time moves when a test advances service.clock, and requests stay pending until the test
// answers them with respond or fail, so each state between sending and answer can be checked. A
// slot ending in _data fills the table for the slot of the same name.
class TstReturnTraining : public QObject {
    Q_OBJECT
private slots:
    // Each row feeds its keys in order to one open exercise. The broadcast holds the text of the
    // last key alone, while errors and spoken texts add up over the whole row.
    void prompts_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("broadcast");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("spoken");
        QTest::newRow("start") << QStringList{"return_start_hints"} << "请返航，60秒倒计时" << QStringList{}
                               << QStringList{"请返航，60秒倒计时"};
        // The failure replaces the start text in the broadcast. Its entry in the error list lacks
        // the leading "操作失败，", which the broadcast and the speech keep.
        QTest::newRow("return angle") << QStringList{"return_start_hints", "fail_return_yaw_large"} << "操作失败，返航角偏差过大"
                                      << QStringList{"返航角偏差过大"}
                                      << QStringList{"请返航，60秒倒计时", "操作失败，返航角偏差过大"};
        QTest::newRow("mode error") << QStringList{"fly_mode_error"} << "操作失败，姿态模式错误"
                                    << QStringList{"姿态模式错误"} << QStringList{"操作失败，姿态模式错误"};
        // Repeats are not merged: two equal prompts give two list entries and are spoken twice.
        QTest::newRow("same key twice") << QStringList{"fail_not_straight", "fail_not_straight"} << "操作失败，未完成平飞过程"
                                        << QStringList{"未完成平飞过程", "未完成平飞过程"}
                                        << QStringList{"操作失败，未完成平飞过程", "操作失败，未完成平飞过程"};
        // A key without a text empties the broadcast but leaves the earlier error in the list and
        // speaks nothing.
        QTest::newRow("unknown key") << QStringList{"fail_return_vertical_large", "no_such_key"} << ""
                                     << QStringList{"垂直偏差过大"} << QStringList{"操作失败，垂直偏差过大"};
        // The "fail_" prefix alone makes no error; a key needs a known text to reach the list.
        QTest::newRow("unknown failure key") << QStringList{"fail_unheard_of"} << "" << QStringList{} << QStringList{};
        QTest::newRow("empty key") << QStringList{""} << "" << QStringList{} << QStringList{};
    }
    void prompts()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, broadcast);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, spoken);
        ReturnWorld w;
        w.open();
        for (const QString &k : keys)
            w.prompt(k);
        // Read after the last key, so a broadcast set by an earlier key and then emptied shows as
        // "".
        QCOMPARE(w.training.broadcast(), broadcast);
        QCOMPARE(w.training.errorList(), errors);
        QCOMPARE(w.spoken, spoken);
    }

    void malformedPromptFramesChangeNothing()
    {
        ReturnWorld w;
        w.open();
        w.prompt("return_start_hints");
        // Kept aside because the malformed frames empty the broadcast, while the spoken list must
        // still hold this one text.
        const QString before = w.training.broadcast();
        // The pass key sits inside an object where a plain string belongs. Were it read from
        // there, the attempt would end and isReturning below would be false.
        w.deliver(frame(2, QJsonObject{{"key", "exam_pass_hints"}})); // not a string: an empty key
        // A frame with a type but no value at all is handled the same way: the return goes on and
        // nothing is spoken.
        w.deliver(QStringLiteral("{\"msgType\": 2}"));
        QVERIFY(w.training.isReturning());
        QCOMPARE(w.training.broadcast(), QString());
        QCOMPARE(w.spoken, QStringList{before});
    }

    // Covers both closed states: before the first opening and after a close. In the second, a
    // failure prompt must not reach the error list either.
    void promptsAreIgnoredWhileClosed()
    {
        ReturnWorld w;
        w.prompt("return_start_hints");
        QCOMPARE(w.training.broadcast(), QString());
        QVERIFY(w.spoken.isEmpty());
        w.open();
        w.training.close();
        w.prompt("fail_return_time_out");
        QVERIFY(w.training.errorList().isEmpty());
    }

    void secondStartPromptIsIgnored()
    {
        ReturnWorld w;
        w.open();
        w.connectLink();
        w.home();
        // This position arrives before the start prompt, so it is not among the track's points;
        // the two counted below are those at 60 m and 50 m.
        w.at(0, 70);
        w.prompt("return_start_hints");
        QVERIFY(w.training.isReturning());
        QVERIFY(w.training.track()->isRecording());
        QCOMPARE(w.training.track()->keyPoints().size(), 1);
        w.at(0, 60);
        w.at(0, 50);
        w.prompt("fail_return_yaw_large");
        // A copy of the points, compared as a whole after the second start prompt. A restarted
        // recording would have emptied or changed them.
        const QVariantList points = w.training.track()->points();
        QCOMPARE(points.size(), 2);

        w.prompt("return_start_hints");
        QCOMPARE(w.training.track()->points(), points);
        QCOMPARE(w.training.track()->keyPoints().size(), 1);
        QCOMPARE(w.training.errorList(), QStringList{"返航角偏差过大"});
        QCOMPARE(w.training.broadcast(), "请返航，60秒倒计时");
        // Start, yaw failure, start: the second start prompt still sets the broadcast and is
        // spoken, though track and error list stay as they were.
        QCOMPARE(w.spoken.size(), 3); // spoken again all the same
    }

    // A pass acts in two steps. The backdrop, the returning state and the queue change at once;
    // the recording stops and the counts are fetched again one second later.
    void passEndsTheAttemptAndMovesTheQueue()
    {
        ReturnWorld w;
        // Student 11 begins with one failed trip, so the refetched counts at the end differ from
        // the opening ones.
        w.open(threeStudents(), {QJsonObject{{"studentId", 11}, {"isPass", false}}});
        w.lose();
        QVERIFY(w.training.isLost());
        w.prompt("return_start_hints");
        w.at(0, 40);
        // Drops the events that the loss itself raised, leaving those caused by the pass.
        w.events.clear();
        w.prompt("exam_pass_hints");
        // The black screen goes at once; the queue moves on.
        QVERIFY(!w.training.isLost());
        QVERIFY(!w.training.isReturning());
        QCOMPARE(w.events, (QStringList{"hide-lost-bg", "show-home-dir"}));
        QCOMPARE(w.training.queue()->position(), 1);
        QVERIFY(w.training.track()->isRecording());
        // The refetch must not go out together with the pass; it is due with the end of the
        // recording.
        QCOMPARE(w.pendingCount("/train/v1/returnTrips"), 0);

        // 999 ms and then 1 ms pin the delay to exactly 1000 ms: still recording just before,
        // stopped on the tick.
        w.service.clock.advance(999);
        QVERIFY(w.training.track()->isRecording());
        w.service.clock.advance(1);
        QVERIFY(!w.training.track()->isRecording());
        // The single point left is the one at 40 m, taken after the start prompt and before the
        // stop.
        w.at(0, 30); // no longer recorded
        QCOMPARE(w.training.track()->points().size(), 1);
        // About a second later the counts come back from the service.
        auto *refetch = w.pending("/train/v1/returnTrips");
        QVERIFY(refetch);
        // The counts cover trips from the start of kToday, and the large page size is there to get
        // them in one page.
        QCOMPARE(refetch->query("startTimeBegin"), QString::number(kToday));
        QCOMPARE(refetch->query("pageSize"), "99999");
        w.respond("/train/v1/returnTrips", page({QJsonObject{{"studentId", 11}, {"isPass", false}},
                                                 QJsonObject{{"studentId", 11}, {"isPass", true}}}));
        // Two trips for student 11, one of them passed: total 2, passed 1.
        const QVariantMap first = w.training.queue()->rows().at(0).toMap();
        QCOMPARE(first.value("total").toInt(), 2);
        QCOMPARE(first.value("passed").toInt(), 1);
    }

    // Distances are in metres. The defaults 50, 100 and 15 hold for each value that the service
    // does not supply, and a standard is recognised by its name.
    void thresholds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonArray>("standards");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("arrival");
        const auto standard = [](const char *name, const QJsonValue &v) { return QJsonObject{{"name", name}, {"value", v}}; };
        QTest::newRow("none") << 200 << QJsonArray{} << 50.0 << 100.0 << 15.0;
        QTest::newRow("refused") << 500 << QJsonArray{} << 50.0 << 100.0 << 15.0;
        // One standard changes its own threshold only; the other two keep their defaults.
        QTest::newRow("arrival 10") << 200 << QJsonArray{standard("到达Home点最大距离", 10)} << 50.0 << 100.0 << 10.0;
        // Values may come as strings, with decimals: "12.5" becomes 12.5.
        QTest::newRow("all, as strings") << 200
                                         << QJsonArray{standard("飞离Home点最小距离", "60"), standard("飞离Home点最大距离", "120"),
                                                       standard("到达Home点最大距离", "12.5")}
                                         << 60.0 << 120.0 << 12.5;
        // A value of 0 and a standard without a value both fall back to the default, so no zone
        // shrinks to nothing.
        QTest::newRow("zero and missing values") << 200
                                                 << QJsonArray{standard("飞离Home点最小距离", 0),
                                                               QJsonObject{{"name", "到达Home点最大距离"}}}
                                                 << 50.0 << 100.0 << 15.0;
    }
    void thresholds()
    {
        QFETCH(int, status);
        QFETCH(QJsonArray, standards);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, arrival);
        ReturnWorld w;
        // The grades are loaded before the opening, since the request for the standards carries
        // the name of the first grade.
        w.common.getEnvGradeList();
        w.respond("/train/v1/envs", QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"gradeName", "一级"}}}}});
        w.connectLink();
        // Home is known before the standards arrive, so the radius is first 15 and must then
        // change with the answer. This shows that new thresholds redraw zones already on the map.
        w.home(); // the zones are drawn with the defaults first
        // Opened on the training itself, which leaves the requests pending for the test to inspect
        // and answer.
        w.training.open();
        QCOMPARE(w.training.zones()->homeRange().value("radius").toDouble(), 15.0);
        auto *request = w.pending("/train/v1/exams");
        QVERIFY(request);
        QCOMPARE(request->query("type"), "应急返航");
        QCOMPARE(request->query("envGrade"), "一级");
        QCOMPARE(request->query("pageSize"), "999");
        // The refused row answers with status 500, after which the defaults must still stand.
        w.respond("/train/v1/exams", status == 200 ? page(standards) : refusal("标准不可用"), status);
        ReturnZones &z = *w.training.zones();
        QCOMPARE(z.minDistance(), min);
        QCOMPARE(z.maxDistance(), max);
        QCOMPARE(z.arrivalDistance(), arrival);
        QVERIFY(z.isVisible());
        // Safe to dereference because the zones are visible, which needs a home. This home is in
        // map coordinates, like the rings measured from it.
        const geo::LngLat home = *z.home();
        QCOMPARE(z.homeRange().value("radius").toDouble(), arrival);
        // Ring 0 is the outer edge at the maximum distance and ring 1 the inner edge at the
        // minimum. Rounding to whole metres absorbs the small error of computing on coordinates.
        QCOMPARE(std::round(ringRadius(z.lostArea().at(0).toList(), home)), max);
        QCOMPARE(std::round(ringRadius(z.lostArea().at(1).toList(), home)), min);
        // 64 segments, plus the first point repeated at the end to close the ring.
        QCOMPARE(z.lostArea().at(0).toList().size(), 64 + 1);

        // 8 m from home: the warning names the arrival distance and nothing is sent.
        w.at(0, 8);
        w.training.simulateLoss();
        // 8 m lies below every arrival distance in the table, the smallest being 10.
        // QString::number drops trailing zeros, so 15.0 reads "15" and 12.5 stays "12.5".
        QCOMPARE(w.toastTexts.last(), "warning:无人机离起飞点水平距离不足" + QString::number(arrival) + "米");
        QCOMPARE(w.posts(), 0);
    }

    void standardsWithoutTheFirstGrade()
    {
        ReturnWorld w;
        w.training.open();
        auto *request = w.pending("/train/v1/exams");
        QVERIFY(request);
        // Without a loaded grade the parameter must be left out altogether. An empty envGrade
        // would be a different query, so the test looks for the item and not for its value.
        QVERIFY(!QUrlQuery(request->url()).hasQueryItem("envGrade"));
    }

    // The zones need a home, not a position, and disappear when the exercise closes. The view is
    // centred once per new home, so a repeated home message does not pull the map back.
    void zonesFollowHome()
    {
        ReturnWorld w;
        w.open();
        w.connectLink();
        ReturnZones &z = *w.training.zones();
        QSignalSpy centred(&z, &ReturnZones::centerRequested);
        QVERIFY(!z.isVisible());
        QVERIFY(z.lostArea().isEmpty());
        w.at(0, 70); // a position alone draws nothing
        QVERIFY(!z.isVisible());
        w.home();
        QVERIFY(z.isVisible());
        QCOMPARE(centred.size(), 1);
        const geo::LngLat gcj = geo::wgs84ToGcj02(kHomeWgs);
        // The signal's first argument is the longitude in GCJ-02. The tolerance of 1e-6 degrees is
        // about 0.1 m, far less than the shift between the two systems.
        QVERIFY(std::abs(centred.at(0).at(0).toDouble() - gcj.lng) < 1e-6);
        w.home(); // the same home again: not redrawn
        QCOMPARE(centred.size(), 1);
        w.training.close();
        QVERIFY(!z.isVisible());
    }

    // Each row breaks one condition and expects one toast. A missing link is worded differently
    // for a student, who is told to have the teacher log in first.
    void lossChecks_data()
    {
        QTest::addColumn<bool>("student");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("toast");
        QTest::newRow("not linked") << false << false << true << "error:请先连接好无人机";
        QTest::newRow("not linked, student") << true << false << true << "error:请教员登录后连接好无人机";
        QTest::newRow("drone not listed") << false << true << false << "error:无人机未连接";
    }
    void lossChecks()
    {
        QFETCH(bool, student);
        QFETCH(bool, linked);
        QFETCH(bool, listed);
        QFETCH(QString, toast);
        ReturnWorld w(student);
        w.open();
        w.service.clock.advance(ReturnTraining::kConnectToastMs); // the opening's toast has gone
        if (!listed) {
            // Fetches the list again and answers with an empty page, so the link is up but the
            // drone is in no list.
            w.drones.getDroneList();
            w.respond("/user/v1/drones", page({}));
        }
        if (linked)
            w.connectLink();
        w.home();
        // 70 m from home is well above the arrival distance of 15 m, so the refusal cannot come
        // from the distance check.
        w.at(0, 70);
        w.toastTexts.clear();
        w.training.simulateLoss();
        // Compares the whole list: one failed check gives one toast, and no later check adds
        // another.
        QCOMPARE(w.toastTexts, QStringList{toast});
        QCOMPARE(w.posts(), 0);
        QVERIFY(!w.training.isBusy());
    }

    // The link dropping mid-attempt ends it, said so, with the map back; once the link is back the
    // teacher starts again. Until an attempt ends no second loss can be sent for it.
    void attemptEndsWhenTheLinkDrops()
    {
        ReturnWorld w;
        w.open();
        w.lose();
        w.training.simulateLoss(); // accepted, the start prompt not yet here: nothing more is sent
        // The one request is the one sent by lose(); the press above added none.
        QCOMPARE(w.posts(), 1);
        w.prompt("return_start_hints");
        QVERIFY(w.training.isReturning());
        w.toastTexts.clear();
        // 1006 is the WebSocket code for a connection that ended without a close frame, as when
        // the network is lost.
        w.sockets.last()->drop(1006);
        QVERIFY(!w.training.isLost());
        QVERIFY(!w.training.isReturning());
        QVERIFY(!w.training.track()->isRecording());
        QCOMPARE(w.toastTexts, QStringList{"warning:无人机连接已断开，本次应急返航训练已结束，请连接后重新开始"});
        w.service.clock.advance(60000); // the link gives up
        w.connectLink();
        w.home();
        w.at(0, 70);
        w.training.simulateLoss();
        // A second request proves that the drop really ended the first attempt; otherwise this
        // loss would have been held back like the one above.
        QCOMPARE(w.posts(), 2);
    }

    // Without a position (or a home) the distance is unknown: the loss is refused as too close.
    void lossWithoutPositionIsTooClose()
    {
        ReturnWorld w;
        w.open();
        // The link is up, so the refusal comes from the distance check and not from the connection
        // check before it.
        w.connectLink();
        // A home distance without a position longitude cannot happen; without a home there is none.
        w.at(0, 70);
        w.training.simulateLoss();
        QCOMPARE(w.toastTexts.last(), "warning:无人机离起飞点水平距离不足15米");
        w.home();
        // Home is known now, but this frame carries a height and no coordinates, so there is still
        // no distance to measure.
        w.deliver(frame(1, QJsonObject{{"RelativeAlt", 15000}}, 33)); // a position without coordinates
        w.training.simulateLoss();
        QCOMPARE(w.toastTexts.last(), "warning:无人机离起飞点水平距离不足15米");
    }

    void lossRecordsTheAttempt_data()
    {
        QTest::addColumn<bool>("student");
        QTest::addColumn<int>("position");
        QTest::addColumn<QJsonValue>("studentId");
        QTest::newRow("teacher, first student") << false << 0 << QJsonValue(11);
        QTest::newRow("teacher, third student") << false << 2 << QJsonValue(13);
        // Undefined stands for an absent key: a student's request carries no studentId at all.
        QTest::newRow("student") << true << 0 << QJsonValue(QJsonValue::Undefined);
    }
    void lossRecordsTheAttempt()
    {
        QFETCH(bool, student);
        QFETCH(int, position);
        QFETCH(QJsonValue, studentId);
        ReturnWorld w(student);
        w.open(threeStudents());
        // Moves the queue to the wanted student: two steps from the first, 11, lead to the third,
        // 13.
        for (int i = 0; i < position; ++i)
            w.training.queue()->next();
        w.connectLink();
        w.home();
        // About 67 m from home (30 m one way, 60 m the other), far enough for the loss to be
        // accepted. The height of 12.5 must arrive unchanged as lostHeight.
        w.at(30, 60, 12.5);
        QSignalSpy busy(&w.training, &ReturnTraining::busyChanged);
        w.training.simulateLoss();
        QVERIFY(w.training.isBusy());
        w.training.simulateLoss(); // pressed again while busy: nothing more is sent
        QCOMPARE(w.pendingCount("/train/v1/returnTrips"), 1);
        auto *post = w.pending("/train/v1/returnTrips");
        QCOMPARE(post->verb, "POST");
        const QJsonObject body = post->json();
        // The full set of keys is compared, so an extra field fails the test as well as a missing
        // one. Sorting both lists makes the place of the appended studentId irrelevant.
        QStringList expectedKeys{"droneId", "homeLat", "homeLng", "lostHeight", "lostLat", "lostLng", "teacherId", "trainType"};
        if (!studentId.isUndefined())
            expectedKeys << "studentId";
        expectedKeys.sort();
        QStringList keys = body.keys();
        keys.sort();
        QCOMPARE(keys, expectedKeys);
        QCOMPARE(body.value("droneId").toInt(), 2);
        QCOMPARE(body.value("teacherId").toInt(), 7);
        QCOMPARE(body.value("trainType").toInt(), 2);
        // For a missing key value() returns Undefined, which equals the student row's expected
        // value.
        QCOMPARE(body.value("studentId"), studentId);
        QCOMPARE(body.value("lostHeight").toDouble(), 12.5);
        // Back in WGS-84 within a few centimetres.
        const geo::LngLat lost = fromHome(30, 60);
        QVERIFY(geo::distanceKm(lost, {body.value("lostLng").toDouble(), body.value("lostLat").toDouble()}) * 1000 < 0.05);
        QVERIFY(geo::distanceKm(kHomeWgs, {body.value("homeLng").toDouble(), body.value("homeLat").toDouble()}) * 1000 < 0.05);
        // Sending alone raises no event; the black screen waits until the service has accepted the
        // record.
        QVERIFY(w.events.isEmpty());
        w.respond("/train/v1/returnTrips", QJsonObject{{"code", 200}});
        QVERIFY(!w.training.isBusy());
        QVERIFY(w.training.isLost());
        // One change to busy and one back. The second press, ignored while busy, must not signal
        // either.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(w.events, (QStringList{"show-lost-bg", "hide-home-dir"}));
    }

    // A refused record clears the busy state, so the loss can be tried again, and shows the
    // service's own message instead of the black screen.
    void refusedRecordShowsTheMessage()
    {
        ReturnWorld w;
        w.open();
        w.connectLink();
        w.home();
        w.at(0, 70);
        w.training.simulateLoss();
        w.respond("/train/v1/returnTrips", refusal("无人机不在线"), 400);
        QVERIFY(!w.training.isBusy());
        QVERIFY(!w.training.isLost());
        QCOMPARE(w.toastTexts.last(), "error:无人机不在线");
        QVERIFY(w.events.isEmpty());
    }

    void fetchFailuresShowTheMessage()
    {
        ReturnWorld w;
        // With the link up beforehand the opening adds no toast of its own, so the list at the end
        // holds the two failures alone.
        w.connectLink();
        w.training.open();
        w.respond("/train/v1/exams", refusal("标准错误"), 500);
        w.respond("/user/v1/students", refusal("学员错误"), 500);
        w.pending("/train/v1/returnTrips")->fail(); // no msg: silent
        // No event loop runs inside a test function, so events still posted are delivered by hand
        // before the toasts are compared.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(w.toastTexts, (QStringList{"error:标准错误", "error:学员错误"}));
    }

    // The queue belongs to the teacher's side: in a student's world neither the student list nor
    // the trips are requested.
    void studentsFetchNothingForTheQueue()
    {
        ReturnWorld w(true);
        w.training.open();
        QCOMPARE(w.pendingCount("/user/v1/students"), 0);
        QCOMPARE(w.pendingCount("/train/v1/returnTrips"), 0);
        QVERIFY(w.training.queue()->isEmpty());
    }

    // Three students have positions 0 to 2: one step back from 0 gives 2, and three steps forward
    // return to 0.
    void queueWraps_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<int>("position");
        QTest::newRow("back from the first") << QStringList{"previous"} << 2;
        QTest::newRow("skip from the last") << QStringList{"next", "next", "next"} << 0;
        QTest::newRow("forward and back") << QStringList{"next", "next", "previous"} << 1;
    }
    void queueWraps()
    {
        QFETCH(QStringList, moves);
        QFETCH(int, position);
        ReturnWorld w;
        w.open(threeStudents());
        for (const QString &m : moves)
            m == "next" ? w.training.queue()->next() : w.training.queue()->previous();
        QCOMPARE(w.training.queue()->position(), position);
        // The ids run from 11 to 13 in queue order, so the current id is 11 plus the position.
        QCOMPARE(w.training.queue()->currentId().toInt(), 11 + position);
    }

    void queueCounts()
    {
        ReturnWorld w;
        // Ids match whether they come as number or string, so student 11 has two trips. The trip
        // of 99, who is not in the queue, and the trip without an id count for nobody.
        w.open(threeStudents(), {QJsonObject{{"studentId", 11}, {"isPass", true}}, QJsonObject{{"studentId", "11"}, {"isPass", false}},
                                 QJsonObject{{"studentId", 13}, {"isPass", true}}, QJsonObject{{"studentId", 99}, {"isPass", true}},
                                 QJsonObject{{"isPass", true}}});
        const QVariantList rows = w.training.queue()->rows();
        QCOMPARE(rows.size(), 3);
        // Pairs the total with the passed trips of one row; student 12, without trips, must show
        // zeros.
        const auto counts = [&rows](int i) {
            const QVariantMap r = rows.at(i).toMap();
            return QPair<int, int>(r.value("total").toInt(), r.value("passed").toInt());
        };
        QCOMPARE(counts(0), (QPair<int, int>(2, 1)));
        QCOMPARE(counts(1), (QPair<int, int>(0, 0)));
        QCOMPARE(counts(2), (QPair<int, int>(1, 1)));
        QCOMPARE(rows.at(1).toMap().value("name").toString(), "乙");
        // Fewer students than the position: back to the first.
        w.training.queue()->previous();
        w.students.requestStudentList();
        w.respond("/user/v1/students", page({QJsonObject{{"id", 11}, {"name", "甲"}}}));
        QCOMPARE(w.training.queue()->position(), 0);
    }

    // Milliseconds are cut down to whole seconds, not rounded: 59999 gives 59. The value -1 means
    // no countdown is shown.
    void countdown_data()
    {
        QTest::addColumn<QJsonValue>("ticker");
        QTest::addColumn<int>("seconds");
        QTest::newRow("full") << QJsonValue(60000) << 60;
        QTest::newRow("rounded down") << QJsonValue(59999) << 59;
        // 0 is still a visible countdown and must stay distinct from the hidden -1.
        QTest::newRow("under a second") << QJsonValue(400) << 0;
        QTest::newRow("zero hides") << QJsonValue(0) << -1;
        QTest::newRow("negative hides") << QJsonValue(-1000) << -1;
        QTest::newRow("not a number hides") << QJsonValue("soon") << -1;
    }
    void countdown()
    {
        QFETCH(QJsonValue, ticker);
        QFETCH(int, seconds);
        ReturnWorld w;
        QCOMPARE(w.training.countdownSeconds(), -1);
        // Sets a running countdown of 30 first, so the rows that hide it prove a reset and not
        // merely the initial -1.
        w.countdown(30000);
        w.countdown(ticker);
        QCOMPARE(w.training.countdownSeconds(), seconds);
    }

    void reappearanceAndErrorPoints()
    {
        ReturnWorld w;
        w.open();
        w.lose();
        const geo::LngLat seen = fromHome(0, 10);
        // A frame of type 6 reports where the drone reappears. Its height is in millimetres, so
        // 14500 becomes 14.5 m.
        w.deliver(frame(6, QJsonObject{{"point", QJsonObject{{"timestamp", 1}, {"lng", seen.lng}, {"lat", seen.lat}, {"height", 14500}}}}));
        QVERIFY(!w.training.isLost());
        QCOMPARE(w.training.track()->keyPoints().size(), 1);
        const QVariantMap start = w.training.track()->keyPoints().at(0).toMap();
        // The reappearance ends the black screen and marks the start of the track, here without
        // any start prompt.
        QCOMPARE(start.value("kind").toString(), "start");
        QCOMPARE(start.value("height").toDouble(), 14.5);
        // Drawn on the map's coordinates.
        const geo::LngLat gcj = geo::wgs84ToGcj02(seen);
        QVERIFY(geo::distanceKm(gcj, {start.value("lng").toDouble(), start.value("lat").toDouble()}) * 1000 < 0.01);
        // Emptied a second later: nothing more.
        w.service.clock.advance(1000);
        QCOMPARE(w.training.track()->keyPoints().size(), 1);

        const geo::LngLat bad = fromHome(5, 20);
        // A frame of type 5 adds its point as an error beside the start point, with the same
        // conversion: 16000 becomes 16 m.
        w.deliver(frame(5, QJsonObject{{"point", QJsonObject{{"lng", bad.lng}, {"lat", bad.lat}, {"height", 16000}}},
                                        {"audioCode", "fail_return_time_out"}, {"value", QJsonObject{}}}));
        QCOMPARE(w.training.track()->keyPoints().size(), 2);
        const QVariantMap error = w.training.track()->keyPoints().at(1).toMap();
        QCOMPARE(error.value("kind").toString(), "error");
        QCOMPARE(error.value("height").toDouble(), 16.0);

        // Malformed points place nothing.
        w.deliver(frame(6, QJsonObject{{"point", QJsonObject{{"lng", "east"}, {"lat", 32}}}}));
        w.deliver(frame(6, QJsonObject{}));
        w.deliver(frame(6, QJsonValue("point")));
        QCOMPARE(w.training.track()->keyPoints().size(), 2);
    }

    // The first two rows are real prompt keys and go to w.prompt as they are; the others name a
    // branch of the test below.
    void backdropGoesOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("pass") << "exam_pass_hints";
        QTest::newRow("fail") << "exam_fail_hints";
        QTest::newRow("reappearance") << "reappear";
        QTest::newRow("error point") << "error";
        QTest::newRow("leaving") << "close";
        QTest::newRow("link drops") << "drop";
        QTest::newRow("reopened") << "reopen";
    }
    void backdropGoesOnEveryWayOut()
    {
        QFETCH(QString, way);
        ReturnWorld w;
        w.open();
        w.lose();
        QVERIFY(w.training.isLost());
        // Leaves out the events of the loss, so the comparison at the end sees only those of the
        // way out.
        w.events.clear();
        const geo::LngLat p = fromHome(0, 1);
        if (way == "reappear") {
            w.deliver(frame(6, QJsonObject{{"point", QJsonObject{{"lng", p.lng}, {"lat", p.lat}, {"height", 0}}}}));
        } else if (way == "error") {
            // This error point has no height, yet it must still take the backdrop away.
            w.deliver(frame(5, QJsonObject{{"point", QJsonObject{{"lng", p.lng}, {"lat", p.lat}}}}));
        } else if (way == "close") {
            w.training.close();
        } else if (way == "drop") {
            w.sockets.last()->drop(1006);
        } else if (way == "reopen") {
            // Opened again without a close in between: the new opening has to clean up after the
            // old one.
            w.training.open();
        } else {
            w.prompt(way);
        }
        QVERIFY(!w.training.isLost());
        // Exactly one pair in this order. A way out that signals twice, or forgets the home
        // direction, fails here.
        QCOMPARE(w.events, (QStringList{"hide-lost-bg", "show-home-dir"}));
    }

    void recordAcceptedAfterLeavingShowsNoBackdrop()
    {
        ReturnWorld w;
        w.open();
        w.connectLink();
        w.home();
        w.at(0, 70);
        w.training.simulateLoss();
        // Closes while the request is under way. The answer that follows must not put a black
        // screen over whatever is shown next.
        w.training.close();
        w.respond("/train/v1/returnTrips", QJsonObject{{"code", 200}});
        QVERIFY(!w.training.isLost());
        QVERIFY(w.events.isEmpty());
    }

    // Each opening has its own number, and a close carrying an older number does nothing. A screen
    // that goes away late therefore cannot end the exercise of its successor. Number 0 means
    // closed.
    void olderScreenClosesNothing()
    {
        ReturnWorld w;
        const int first = w.training.open();
        const int second = w.training.open();
        QVERIFY(second != first);
        w.training.close(first);
        QCOMPARE(w.training.opening(), second);
        w.training.close(second);
        QCOMPARE(w.training.opening(), 0);
    }

    void openingClearsTheTrack()
    {
        ReturnWorld w;
        w.open();
        w.lose();
        w.prompt("return_start_hints");
        w.at(0, 60);
        w.prompt("fail_return_time_out");
        w.training.close();
        // The last track stays until the screen is opened again.
        QCOMPARE(w.training.track()->points().size(), 1);
        QVERIFY(!w.training.track()->isRecording());
        // It is the opening that clears points, key points, errors and broadcast together, so a
        // new attempt starts empty.
        w.open();
        QVERIFY(w.training.track()->points().isEmpty());
        QVERIFY(w.training.track()->keyPoints().isEmpty());
        QVERIFY(w.training.errorList().isEmpty());
        QCOMPARE(w.training.broadcast(), QString());
    }
};

// Gives the tests a QCoreApplication without any GUI, enough for signals and posted events.
QTEST_GUILESS_MAIN(TstReturnTraining)
#include "tst_return_training.moc"
