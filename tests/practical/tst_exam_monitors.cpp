// The exam monitors' numeric edges, with samples given directly and the raised events recorded.
#include "ExamWorld.h"

#include <QSignalSpy>
#include <QTest>

using namespace examtest;

namespace {

// Flattens each event to its name, then the circle number, then the speed, joined by colons where
// the data has them, as in "LEFT:1" or "TANGENT_SPEED_INVALID:slow". A test can then compare
// order, count and payload as one string list.
struct Recorder {
    QStringList events;
    // The returned function holds a pointer to this Recorder, so the Recorder must stay at its
    // address for as long as a monitor can still call it.
    ExamEventSink sink()
    {
        return [this](const QString &e, const QVariantMap &d) {
            QString s = e;
            if (d.contains(QStringLiteral("circleSn")))
                s += QLatin1Char(':') + d.value(QStringLiteral("circleSn")).toString();
            if (d.contains(QStringLiteral("speed")))
                s += QLatin1Char(':') + d.value(QStringLiteral("speed")).toString();
            events.append(s);
        };
    }
};

} // namespace

// The class keeps no state of its own: each slot builds what it needs, so the tests don't depend
// on their order. Qt Test finds the rows for a slot through the slot of the same name ending in
// _data.
class TstExamMonitors : public QObject {
    Q_OBJECT
private slots:
    void flightHeight_data();
    void flightHeight();
    void landing_data();
    void landing();
    void centreBucket_data();
    void centreBucket();
    void tailFacing_data();
    void tailFacing();
    void spinAcrossTheSeam_data();
    void spinAcrossTheSeam();
    void spinDuration_data();
    void spinDuration();
    void spinTooSlowAndDrift();
    void countedTrigger_data();
    void countedTrigger();
    void forwardDeparture_data();
    void forwardDeparture();
    void circleWrongWayIsTooSlow();
    void circleArcCompletes();
    void distancesFollowAMovedField();
    void statsFallBackAfter1s();
    void statsNotifyOnShownChange();
    void missingDataSkips();
};

// Both ends of the 1.5 to 5 m band count as valid, so 5.0 passes and 5.01 fails.
void TstExamMonitors::flightHeight_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("event");
    QTest::newRow("1.5") << 1.5 << "HEIGHT_VALID";
    QTest::newRow("5") << 5.0 << "HEIGHT_VALID";
    QTest::newRow("5.01") << 5.01 << "HEIGHT_INVALID";
    QTest::newRow("1.49") << 1.49 << "HEIGHT_INVALID";
}

void TstExamMonitors::flightHeight()
{
    QFETCH(double, height);
    QFETCH(QString, event);
    ExamWorld w(5, true, false);
    Recorder r;
    w.monitors.startFlightHeight(r.sink());
    w.monitors.onPosition(w.sample(10, 10, height));
    w.monitors.onPosition(w.sample(10, 10, height)); // on every update, not only on a change
    QCOMPARE(r.events, (QStringList{event, event}));
    // After the stop, the third sample must reach no sink, so the count stays at two.
    w.monitors.stopFlightHeight();
    w.monitors.onPosition(w.sample(10, 10, height));
    QCOMPARE(r.events.size(), 2);
}

// A valid landing needs a height of at most 0.5 m and a distance of more than 6 m from the
// circle's centre. The height limit is inclusive and the distance limit is not: exactly 6.0 m
// still fails, and so does a drone on the ground 2 m from the centre.
void TstExamMonitors::landing_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("fromCircle1");
    QTest::addColumn<QString>("event");
    // radius 5 + hOffset 1 = 6 m
    QTest::newRow("down, just outside") << 0.5 << 6.1 << "HEIGHT_VALID";
    QTest::newRow("down, on the ring's edge") << 0.5 << 6.0 << "HEIGHT_INVALID";
    QTest::newRow("still up") << 0.6 << 6.1 << "HEIGHT_INVALID";
    QTest::newRow("inside circle 1") << 0.0 << 2.0 << "HEIGHT_INVALID";
}

void TstExamMonitors::landing()
{
    QFETCH(double, height);
    QFETCH(double, fromCircle1);
    QFETCH(QString, event);
    ExamWorld w(5, true, false);
    Recorder r;
    w.monitors.startLandingHeight(r.sink());
    // The centres are 10 m apart, so a point 6.1 m west of circle 1 is 16.1 m from circle 2 and
    // circle 1 alone decides the row.
    const geo::LngLat p = offset(*w.field.center1(), -fromCircle1, 0); // west of circle 1, far from 2
    w.monitors.onPosition(PositionSample{p.lng, p.lat, height});
    QCOMPARE(r.events, QStringList{event});
}

// The limit of 2 m is exclusive and is applied to the unrounded distance. 1.99 and 2.0 are both
// shown as "2.0m", yet the first is valid and the second is not.
void TstExamMonitors::centreBucket_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1.99") << 1.99 << "RANGE_VALID" << "2.0m";
    QTest::newRow("2.0") << 2.0 << "RANGE_INVALID" << "2.0m";
    QTest::newRow("centre") << 0.0 << "RANGE_VALID" << "0.0m";
}

void TstExamMonitors::centreBucket()
{
    QFETCH(double, distance);
    QFETCH(QString, event);
    QFETCH(QString, shown);
    ExamWorld w(5, true, false);
    Recorder r;
    w.monitors.startWatchEnterCenter(r.sink());
    const geo::LngLat p = offset(w.mid(), 0, -distance);
    w.monitors.onPosition(PositionSample{p.lng, p.lat, 2});
    QCOMPARE(r.events, QStringList{event});
    QCOMPARE(w.progress.stats().nearCenter, shown);
}

// The wanted yaw is 0 with circle 1 in the west and 180 with it in the east. The deviation is
// taken the short way round and shown without a sign: -175 against 180 gives 5°, not 355°. A
// deviation of 15° still passes.
void TstExamMonitors::tailFacing_data()
{
    QTest::addColumn<bool>("circle1West");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("shown");
    QTest::newRow("west, yaw 10") << true << 10.0 << "DIR_VALID" << "10°";
    QTest::newRow("west, yaw 15") << true << 15.0 << "DIR_VALID" << "15°";
    QTest::newRow("west, yaw -16") << true << -16.0 << "DIR_INVALID" << "16°";
    QTest::newRow("west, yaw 180") << true << 180.0 << "DIR_INVALID" << "180°";
    QTest::newRow("east, yaw -175") << false << -175.0 << "DIR_VALID" << "5°";
    QTest::newRow("east, yaw 0") << false << 0.0 << "DIR_INVALID" << "180°";
}

void TstExamMonitors::tailFacing()
{
    QFETCH(bool, circle1West);
    QFETCH(double, yaw);
    QFETCH(QString, event);
    QFETCH(QString, shown);
    ExamWorld w(5, circle1West, false);
    Recorder r;
    w.monitors.startWatchDroneDir(r.sink());
    w.monitors.onAttitude(AttitudeSample{yaw, 0});
    QCOMPARE(r.events, QStringList{event});
    QCOMPARE(w.progress.stats().alignTailAngle, shown);
}

// Yaw jumps between 180 and -180, so the plain difference from 170 to -175 is -345. Wrapped, it is
// +15, a clockwise turn; the opposite order gives -15. Without the wrap, both size and sign would
// be wrong.
void TstExamMonitors::spinAcrossTheSeam_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<int>("sign");
    QTest::newRow("clockwise") << 170.0 << -175.0 << "15°" << 1;
    QTest::newRow("anticlockwise") << -175.0 << 170.0 << "-15°" << -1;
}

void TstExamMonitors::spinAcrossTheSeam()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(QString, rotation);
    QFETCH(int, sign);
    ExamWorld w(5, true, false);
    Recorder r;
    w.monitors.onPosition(w.sample(0, 0, 2));
    w.progress.onPosition(w.sample(0, 0, 2));
    w.monitors.startRotation(r.sink());
    w.monitors.onAttitude(AttitudeSample{first, 30});
    // The first yaw only sets the reference for the turn; there is nothing yet to measure a
    // rotation from.
    QVERIFY(r.events.isEmpty());
    w.monitors.onAttitude(AttitudeSample{second, 30});
    // The turn is exactly 15 degrees here, so the READY mark is inclusive, in either direction.
    QCOMPARE(r.events, QStringList{"READY"});
    QCOMPARE(w.progress.stats().rotation, rotation);
    QCOMPARE(w.progress.rotationBase().sign, sign);
    QVERIFY(w.field.rotationAreaVisible());
}

// The turn counts from the first yaw, the time from the 15-degree mark. With steps of 17, 20 + 20
// * 17 = 360 is reached on update 20, after 4 s; the short-time event needs three such updates,
// hence 22 raises it and 21 does not. With steps of 14, 20 + 24 * 14 = 356 falls short and update
// 25 completes the turn at 5 s, at once.
void TstExamMonitors::spinDuration_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("updates");
    QTest::addColumn<QStringList>("events");
    // The 15-degree mark comes with the first step of 20; a full turn 4 s resp. 5 s after it.
    QTest::newRow("4 s: too short on the third update") << 17.0 << 22 << QStringList{"READY", "ROTATION_TIME_SHORT"};
    QTest::newRow("4 s: two updates raise nothing") << 17.0 << 21 << QStringList{"READY"};
    QTest::newRow("5 s: complete") << 14.0 << 25 << QStringList{"READY", "COMPLETE"};
}

void TstExamMonitors::spinDuration()
{
    QFETCH(double, step);
    QFETCH(int, updates);
    QFETCH(QStringList, events);
    ExamWorld w(5, true, false);
    Recorder r;
    w.progress.onPosition(w.sample(0, 0, 2));
    w.monitors.startRotation(r.sink());
    w.monitors.onAttitude(AttitudeSample{5, 90}); // a first yaw of 0 would count as no sample
    w.clock.advance(200);
    double turn = 25;
    // From 5 to 25 is a step of 20 degrees, past the 15-degree mark, so the timed part of the spin
    // begins at this update.
    w.monitors.onAttitude(AttitudeSample{turn, 90});
    for (int i = 0; i < updates; ++i) {
        w.clock.advance(200);
        turn += step;
        // The running angle grows past 180, while a yaw sample lies within ±180: 195 is sent as
        // -165.
        w.monitors.onAttitude(AttitudeSample{std::remainder(turn, 360.0), 90});
    }
    // An event may repeat on later updates. Only the first of each is kept, so the rows check
    // which events came and in what order, not how often.
    r.events.removeDuplicates();
    QCOMPARE(r.events, events);
}

// The slow-speed and drift events each need three bad updates in close succession. The clock steps
// of 1000 ms stay under the 1250 ms gap that CountedTrigger allows.
void TstExamMonitors::spinTooSlowAndDrift()
{
    ExamWorld w(5, true, false);
    Recorder r;
    w.progress.onPosition(w.sample(0, 0, 2));
    w.monitors.onPosition(w.sample(0, 0, 2));
    w.monitors.startRotation(r.sink());
    w.monitors.onAttitude(AttitudeSample{1, 10});
    w.monitors.onAttitude(AttitudeSample{20, 10}); // READY, too slow (1)
    w.clock.advance(1000);
    w.monitors.onAttitude(AttitudeSample{21, 10}); // (2)
    w.clock.advance(1000);
    w.monitors.onAttitude(AttitudeSample{22, 10}); // (3)
    QCOMPARE(r.events, (QStringList{"READY", "ROTATION_SPEED_LOW"}));
    // The speed comes from the sample's own rate, not from the yaw change, which is only 1 degree
    // in the last second.
    QCOMPARE(w.progress.stats().angleSpeed, QStringLiteral("10°/s"));
    // 2.5 m away and 1.2 m higher than the base: both drifts, three times.
    r.events.clear();
    w.monitors.onPosition(w.sample(2.5, 0, 3.2));
    // The clock stands still here, since the trigger sets a longest gap between calls but no
    // shortest. The rate of 30 keeps the slow-speed event out of the list.
    for (int i = 0; i < 3; ++i)
        w.monitors.onAttitude(AttitudeSample{23.0 + i, 30});
    // The comparison is ordered: the vertical drift must be raised before the horizontal one.
    QCOMPARE(r.events, (QStringList{"V_OFFSET_INVALID", "H_OFFSET_INVALID"}));
    QCOMPARE(w.progress.stats().hOffset, QStringLiteral("2.5m"));
    QCOMPARE(w.progress.stats().vOffset, QStringLiteral("1.2m"));
}

// The trigger fires on the third call if no gap between neighbouring calls exceeds 1250 ms. The
// limit is on each gap, not on the whole span, so 0, 1250, 2500 fires, while the 1300 ms from 1000
// to 2300 breaks the run.
void TstExamMonitors::countedTrigger_data()
{
    QTest::addColumn<QList<qint64>>("calls");
    QTest::addColumn<QList<bool>>("fired");
    QTest::newRow("three 1 s apart") << QList<qint64>{0, 1000, 2000} << QList<bool>{false, false, true};
    QTest::newRow("gap of 1.3 s") << QList<qint64>{0, 1000, 2300} << QList<bool>{false, false, false};
    QTest::newRow("exactly 1250 ms") << QList<qint64>{0, 1250, 2500} << QList<bool>{false, false, true};
    QTest::newRow("count restarts after firing")
        << QList<qint64>{0, 100, 200, 300, 400, 500} << QList<bool>{false, false, true, false, false, true};
}

void TstExamMonitors::countedTrigger()
{
    QFETCH(QList<qint64>, calls);
    QFETCH(QList<bool>, fired);
    CountedTrigger trigger;
    QList<bool> got;
    for (qint64 t : calls)
        got.append(trigger.call(t));
    QCOMPARE(got, fired);
}

// The diagonal points lie either side of the 2.296 m radius: 1.59 * sqrt(2) is 2.249 m, 1.66 *
// sqrt(2) is 2.348 m. The point behind is 2.83 m out, yet raises nothing because it lies on the
// pilot's side.
void TstExamMonitors::forwardDeparture_data()
{
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("north");
    QTest::addColumn<QString>("event");
    // radius 3: middle zone radius 2 * 3 * sin(pi/8) = 2.296 m
    QTest::newRow("inside the middle zone") << -1.59 << 1.59 << "";
    QTest::newRow("left, circle 1") << -1.66 << 1.66 << "LEFT:1";
    QTest::newRow("right, circle 2") << 1.66 << 1.66 << "LEFT:2";
    QTest::newRow("backwards, pilot side") << -2.0 << -2.0 << "";
}

void TstExamMonitors::forwardDeparture()
{
    QFETCH(double, east);
    QFETCH(double, north);
    QFETCH(QString, event);
    ExamWorld w(3, true, false);
    Recorder r;
    w.monitors.startForwardFlight(r.sink());
    w.monitors.onPosition(w.sample(east, north, 2));
    // No event means an empty list; a list holding one empty string would not compare equal to it.
    QCOMPARE(r.events, event.isEmpty() ? QStringList{} : QStringList{event});
}

void TstExamMonitors::circleWrongWayIsTooSlow()
{
    ExamWorld w(5, true, false);
    Recorder r;
    w.progress.onPosition(w.sample(-5, 5, 2));
    // The circle monitor skips samples until a base exists, so the position and the path status
    // are given before it starts.
    w.progress.updatePathFollowingStatus(1, QStringLiteral("forward"));
    w.monitors.startCircleFlight(r.sink());
    // On top of circle 1 flying east: clockwise, the wrong way round.
    for (int i = 0; i < 3; ++i) {
        // Yaw 90 points along the tangent, so the angle shown is 0.0° even though the direction is
        // wrong. Only the sign of the speed tells: -1.5 m/s lies below the minimum and is reported
        // as slow, on the third round.
        w.monitors.onAttitude(AttitudeSample{90, 0});
        w.monitors.onPosition(w.sample(-5, 5, 2, 1.5, 0));
    }
    QCOMPARE(r.events, QStringList{"TANGENT_SPEED_INVALID:slow"});
    QCOMPARE(w.progress.stats().tangentSpeed, QStringLiteral("-1.5m/s"));
    QCOMPARE(w.progress.stats().tangentAngle, QStringLiteral("0.0°"));
    QCOMPARE(w.progress.stats().hOffset, QStringLiteral("0.0m"));
}

void TstExamMonitors::circleArcCompletes()
{
    ExamWorld w(5, true, false);
    Recorder r;
    w.progress.onPosition(w.sample(0, 0, 2));
    w.progress.updatePathFollowingStatus(1, QStringLiteral("forward"));
    w.monitors.startCircleFlight(r.sink());
    // Back and forth over a quarter of circle 1: the unsigned arc adds up to a full circle.
    const auto at = [&](double deg) {
        // The angle runs anticlockwise from east, so 0 degrees is the field's midpoint and 90 the
        // top of circle 1.
        const double th = deg * std::numbers::pi / 180;
        w.monitors.onPosition(w.sample(-5 + 5 * std::cos(th), 5 * std::sin(th), 2));
    };
    // One lap is 90 degrees out and 90 back, so two laps reach 360. The third goes on to 540 and
    // must not raise COMPLETE again.
    for (int lap = 0; lap < 3; ++lap) {
        for (int deg = 0; deg <= 90; deg += 10)
            at(deg);
        for (int deg = 80; deg >= 0; deg -= 10)
            at(deg);
    }
    QCOMPARE(r.events.filter(QStringLiteral("COMPLETE")), QStringList{"COMPLETE:2"});
}

void TstExamMonitors::distancesFollowAMovedField()
{
    // Distances are measured from where the field's points are now, not where they were first.
    ExamWorld w(5, true, false);
    Recorder r;
    w.monitors.startWatchEnterCenter(r.sink());
    // Built once, before the field moves, so that both updates carry the same geographic point.
    const PositionSample p = w.sample(0, 3, 2);
    w.monitors.onPosition(p);
    QCOMPARE(w.progress.stats().nearCenter, QStringLiteral("3.0m"));
    // Both centres move 3 m north, which brings the midpoint onto the sample: the distance falls
    // from 3.0 m to 0.0 m.
    w.field.setCenter1(offset(*w.field.center1(), 0, 3));
    w.field.setCenter2(offset(*w.field.center2(), 0, 3));
    w.monitors.onPosition(p);
    QCOMPARE(w.progress.stats().nearCenter, QStringLiteral("0.0m"));
    QCOMPARE(r.events, (QStringList{"RANGE_INVALID", "RANGE_VALID"}));
}

void TstExamMonitors::statsFallBackAfter1s()
{
    ExamWorld w(5, true, false);
    Recorder r;
    w.monitors.startWatchEnterCenter(r.sink());
    w.monitors.onPosition(w.sample(0, 1, 2));
    QCOMPARE(w.progress.stats().nearCenter, QStringLiteral("1.0m"));
    w.clock.advance(900);
    w.monitors.onPosition(w.sample(0, 1, 2)); // restarts the timer
    // This is 1899 ms after the first sample but 999 ms after the second, so the value survives
    // only because the second sample restarted the wait. One more millisecond clears it.
    w.clock.advance(999);
    QCOMPARE(w.progress.stats().nearCenter, QStringLiteral("1.0m"));
    w.clock.advance(1);
    QCOMPARE(w.progress.stats(), ExamStats{});
}

void TstExamMonitors::statsNotifyOnShownChange()
{
    ExamWorld w(5, true, false);
    QSignalSpy changed(&w.progress, &ExamProgress::statsChanged);
    // The third number is the count of decimals. 1.04 and 0.96 both round to 1.0, so the second
    // update changes no shown text and sends no signal.
    w.progress.updateStats({{ExamStat::HOffset, 1.04, 1, u"m"}});
    w.progress.updateStats({{ExamStat::HOffset, 0.96, 1, u"m"}}); // still shown as 1.0
    QCOMPARE(changed.size(), 1);
    QCOMPARE(w.progress.stats().hOffset, QStringLiteral("1.0m"));
    // Two values changed in one call give one signal. A quantity not named in the call keeps its
    // text, so the tangent speed still reads N/A.
    w.progress.updateStats({{ExamStat::HOffset, 1.06, 1, u"m"}, {ExamStat::VOffset, 0.25, 2, u"m"}});
    QCOMPARE(changed.size(), 2);
    QCOMPARE(w.progress.stats().hOffset, QStringLiteral("1.1m"));
    QCOMPARE(w.progress.stats().vOffset, QStringLiteral("0.25m"));
    QCOMPARE(w.progress.stats().tangentSpeed, QStringLiteral("N/A"));
}

void TstExamMonitors::missingDataSkips()
{
    ExamWorld w(5, true, false);
    Recorder r;
    w.monitors.startFlightHeight(r.sink());
    w.monitors.startWatchEnterCenter(r.sink());
    w.monitors.startWatchDroneDir(r.sink());
    w.monitors.startCircleFlight(r.sink());
    // An empty sample must be skipped, not judged as zeros: it adds nothing to the events checked
    // below.
    w.monitors.onPosition(PositionSample{}); // emptied by staleness
    w.monitors.onAttitude(AttitudeSample{});
    w.monitors.onPosition(w.sample(0, 0, 2)); // circle monitor: no base yet
    QCOMPARE(r.events, (QStringList{"HEIGHT_VALID", "RANGE_VALID"}));
    // No field yet.
    ExamWorld bare(5, true, false);
    // One missing centre is enough to leave the field without a midpoint or a direction.
    bare.field.setCenter1(std::nullopt);
    Recorder r2;
    bare.monitors.startWatchEnterCenter(r2.sink());
    bare.monitors.startWatchDroneDir(r2.sink());
    // The sample is built from w, whose field still has both centres. There this position and a
    // yaw of 0 would be valid, so the silence comes from the missing centre.
    bare.monitors.onPosition(w.sample(0, 0, 2));
    bare.monitors.onAttitude(AttitudeSample{0, 0});
    QVERIFY(r2.events.isEmpty());
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TstExamMonitors)
#include "tst_exam_monitors.moc"
