// The emergency-return rules over plain samples: pass on arrival, each failure with its key, the
// countdown ticks, the course grace.
#include "vehiclemodel/ReturnRules.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <numbers>

using namespace vehiclemodel;

Q_DECLARE_METATYPE(vehiclemodel::ReturnSample)

namespace {
// Lost 100 m east of home at 20 m, in attitude mode, still.
ReturnSample lost()
{
    // Home is the origin of east and north, so this stands 100 m out, well beyond the 15 m range;
    // a run that never changes it can end only by time-out.
    ReturnSample s;
    s.east = 100;
    s.up = 20;
    s.attitudeMode = true;
    return s;
}

// Flying home (west) at 5 m/s from where it was lost.
ReturnSample homewards(std::int64_t ms)
{
    ReturnSample s = lost();
    s.timeMs = ms;
    // Dividing by 1000.0 keeps fractions of a metre: at 50 ms east is 99.75, at 17000 ms exactly
    // 15.
    s.east = 100 - 5 * ms / 1000.0;
    s.velEast = -5;
    return s;
}

using Change = std::function<void(ReturnSample &)>;

// Feeds a sample every 100 ms from start until atMs (the last one at atMs), each from `base` with
// `change` applied from changeFromMs on; returns the first end (pass or fail) and where it came.
struct End {
    // Stays empty, with atMs at -1, when nothing ended the exercise up to untilMs.
    std::optional<ReturnOutcome> outcome;
    std::int64_t atMs = -1;
};
// Every step builds its sample anew from lost(), so a change doesn't pile up from step to step,
// and a velocity set by it never moves the position. Ticks are passed over.
End run(std::int64_t untilMs, std::int64_t changeFromMs, const Change &change, const ReturnRules::Limits &limits = {})
{
    ReturnRules rules;
    rules.setLimits(limits);
    rules.start(lost());
    for (std::int64_t t = 100; t <= untilMs; t += 100) {
        ReturnSample s = lost();
        s.timeMs = t;
        if (t >= changeFromMs)
            change(s);
        if (auto o = rules.update(s); o && o->kind != ReturnOutcome::Kind::Tick) {
            // QVERIFY leaves by a plain return, which doesn't fit a function that returns an End,
            // hence qFatal.
            if (rules.active())
                qFatal("an ended exercise is still active");
            return {o, t};
        }
    }
    return {};
}
} // namespace

class TestReturnRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs outcomes() once for each row here. Values are wrapped in Change and qint64
    // because a row's value must have exactly its column's type, and a bare lambda has a type of
    // its own.
    void outcomes_data()
    {
        QTest::addColumn<qint64>("changeFromMs");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("failKey"); // empty: passes
        QTest::addColumn<qint64>("endsAtMs");

        // Exactly 15 m still counts as home; the 15.5 m row below doesn't.
        QTest::newRow("home within the range") << qint64(3000) << Change([](ReturnSample &s) { s.east = 15; }) << "" << qint64(3000);
        // The distance is sqrt(3² + 10²) = 10.4 m. At 9 s the wrong mode would already fail, so
        // this shows that arrival is judged first.
        QTest::newRow("home even in the wrong mode") << qint64(9000) << Change([](ReturnSample &s) {
            s.east = -3;
            s.north = 10;
            s.attitudeMode = false;
        }) << "" << qint64(9000);
        QTest::newRow("still out of range at the end") << qint64(0) << Change([](ReturnSample &s) { s.east = 15.5; })
                                                        << "fail_return_time_out" << qint64(60000);
        // Wrong from the first sample, yet it fails only at 5 s: the mode isn't held against the
        // pilot before then.
        QTest::newRow("wrong mode, judged after the reaction") << qint64(0) << Change([](ReturnSample &s) { s.attitudeMode = false; })
                                                                << "fly_mode_error" << qint64(5000);
        QTest::newRow("too low") << qint64(7000) << Change([](ReturnSample &s) { s.up = 2.9; }) << "fail_not_straight" << qint64(7000);
        // Height is measured against the start at 20 m: 5.1 m up fails, while 5 m down in the next
        // row is tolerated.
        QTest::newRow("climbed too far") << qint64(7000) << Change([](ReturnSample &s) { s.up = 25.1; })
                                         << "fail_return_vertical_large" << qint64(7000);
        QTest::newRow("sank within the limit") << qint64(7000) << Change([](ReturnSample &s) { s.up = 15; })
                                               << "fail_return_time_out" << qint64(60000);
        QTest::newRow("low and in the wrong mode: mode first") << qint64(6000) << Change([](ReturnSample &s) {
            s.up = 1;
            s.attitudeMode = false;
        }) << "fly_mode_error" << qint64(6000);
        // Flying north, 90° off home: fails once it has lasted the 2 s grace.
        QTest::newRow("off course for the grace") << qint64(10000) << Change([](ReturnSample &s) { s.velNorth = 3; })
                                                  << "fail_return_yaw_large" << qint64(12000);
        // The grace doesn't begin before the 5 s reaction is over, so the failure comes at 5 + 2 =
        // 7 s.
        QTest::newRow("off course before the reaction ends") << qint64(0) << Change([](ReturnSample &s) { s.velNorth = 3; })
                                                             << "fail_return_yaw_large" << qint64(7000);
        // Below some speed the course isn't judged: 0.9 m/s passes unnoticed where 3 m/s fails.
        QTest::newRow("off course but slow") << qint64(10000) << Change([](ReturnSample &s) { s.velNorth = 0.9; })
                                             << "fail_return_time_out" << qint64(60000);
        // At 4 m/s the course is 270 + 44 = 314° while home bears 270°.
        QTest::newRow("44° off is on course") << qint64(10000) << Change([](ReturnSample &s) {
            s.velEast = -std::cos(44 * std::numbers::pi / 180) * 4;
            s.velNorth = std::sin(44 * std::numbers::pi / 180) * 4;
        }) << "fail_return_time_out" << qint64(60000);
    }
    void outcomes()
    {
        QFETCH(qint64, changeFromMs);
        QFETCH(Change, change);
        QFETCH(QString, failKey);
        QFETCH(qint64, endsAtMs);
        // 70 s reaches past the default 60 s limit, so a time-out is seen too.
        const End end = run(70000, changeFromMs, change);
        QVERIFY(end.outcome);
        QCOMPARE(end.outcome->kind, failKey.isEmpty() ? ReturnOutcome::Kind::Pass : ReturnOutcome::Kind::Fail);
        QCOMPARE(QString::fromStdString(end.outcome->failKey), failKey);
        QCOMPARE(end.atMs, endsAtMs);
    }

    void courseGraceRestartsWhenBackOnCourse()
    {
        // Off course for 1.5 s twice with a moment on course between: no failure from the grace.
        const End end = run(70000, 10000, [](ReturnSample &s) {
            // Off course from 10.0 to 11.4 s, standing still from 11.5 to 11.9 s, then again from
            // 12.0 s. A grace that didn't restart would fail at 12.0 s.
            const std::int64_t phase = (s.timeMs - 10000) % 2000;
            if (phase < 1500)
                s.velNorth = 3;
        });
        QVERIFY(end.outcome);
        QCOMPARE(QString::fromStdString(end.outcome->failKey), QString("fail_return_time_out"));
    }

    void errorValues()
    {
        ReturnRules rules;
        rules.start(lost());
        ReturnSample s = lost();
        // Past the reaction time, so this single update is judged on height at once. The course is
        // wrong as well, but its grace has not run out, so the height gives the key.
        s.timeMs = 6000;
        s.east = 30;
        s.north = 40;
        s.up = 30;
        s.velEast = 3; // heading east while home lies south-west
        s.yawRateDegS = -12;
        const auto o = rules.update(s);
        QVERIFY(o);
        QCOMPARE(o->failKey, std::string("fail_return_vertical_large"));
        QCOMPARE(o->error.horizontal, 50.0);
        QCOMPARE(o->error.speed, 3.0);
        QCOMPARE(o->error.vertical, 10.0);
        QCOMPARE(o->error.angleSpeed, -12.0);
        // Home bears 180 + atan(30/40) = 216.87°, the course 90°: 126.87° off.
        QVERIFY(std::abs(o->error.angle - 126.8699) < 1e-3);
    }

    void ticksOncePerSecondUntilTheEnd()
    {
        ReturnRules rules;
        rules.start(lost());
        QVERIFY(rules.active());
        std::vector<std::int64_t> ticks;
        std::optional<ReturnOutcome> end;
        // Twenty updates fall in each second, yet only one of them may tick.
        for (std::int64_t t = 50; t <= 30000 && !end; t += 50) {
            const auto o = rules.update(homewards(t));
            if (o && o->kind == ReturnOutcome::Kind::Tick)
                ticks.push_back(o->msLeft);
            else if (o)
                end = o;
        }
        // 100 m at 5 m/s reaches the 15 m range after 17 s.
        QVERIFY(end);
        QCOMPARE(end->kind, ReturnOutcome::Kind::Pass);
        // Ticks come at 1 to 16 s, with 59000 down to 44000 ms left; at 17 s the pass takes the
        // place of the tick.
        QCOMPARE(ticks.size(), size_t(16));
        for (size_t i = 0; i < ticks.size(); ++i)
            QCOMPARE(ticks[i], std::int64_t(59000 - 1000 * i));
        QVERIFY(!rules.active());
        // Once ended, the rules answer further samples with nothing.
        QVERIFY(!rules.update(homewards(30050)));
    }

    void limitsApply()
    {
        ReturnRules::Limits limits;
        limits.arrivalM = 20;
        limits.timeMs = 10000;
        // 20 m would miss the default 15 m range, so the pass proves the new limit is used. It
        // also comes at 1 s, within the reaction time.
        const End pass = run(70000, 1000, [](ReturnSample &s) { s.east = 20; }, limits);
        QVERIFY(pass.outcome);
        QCOMPARE(pass.outcome->kind, ReturnOutcome::Kind::Pass);
        const End late = run(70000, 0, [](ReturnSample &) {}, limits);
        QVERIFY(late.outcome);
        QCOMPARE(late.outcome->failKey, std::string("fail_return_time_out"));
        QCOMPARE(late.atMs, std::int64_t(10000));
    }
};

QTEST_GUILESS_MAIN(TestReturnRules)
#include "tst_return_rules.moc"
