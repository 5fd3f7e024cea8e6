// The practical exam flown with the sticks on the simulated drone and judged by the station's real
// chain: simulated drone -> its link socket -> drone link -> exam session on the field layer. A
// steady student passes for every licence grade's field and in wind; a student who slips in one
// manoeuvre fails it with that manoeuvre's prompt and is sent to a retake.
#include "simflight/ExamStickPilot.h"

#include "app/ManualClock.h"
#include "geo/Gcj02.h"
#include "link/DroneLinkStore.h"
#include "practical/ExamProgress.h"
#include "practical/ExamSession.h"
#include "practical/FieldLayer.h"
#include "simflight/SimulatedDrone.h"
#include "simflight/SimulatedLinkSocket.h"

#include <QtTest>

using namespace pelmora;
using simflighttest::ExamField;
using simflighttest::ExamStickPilot;
using simflighttest::PilotInput;

Q_DECLARE_METATYPE(ExamStickPilot::Flaw)

namespace {
const geo::LngLat kMidWgs84{118.84666, 32.07724};
constexpr qint64 kExamLimitMs = 300000; // far beyond a well-flown exam's two minutes
constexpr qint64 kAfterLandingMs = 3000;

// One licence grade's figure-eight standards, as the training screen puts them on the field layer.
struct Standards {
    double radius;
    double hOffset;
    double midHOffset;
};
const Standards kLineOfSight{6, 2.0, 1.5};
const Standards kBeyondLineOfSight{5, 1.5, 1.2};
const Standards kInstructor{4, 1.0, 1.0};

struct Said {
    QString text;
    QString stage; // the exam stage when it was said
};

// The simulated drone linked to the station, a field laid out around kMidWgs84 and an exam session
// begun on it; the student's sticks are applied after every physics step.
struct World {
    ManualClock clock;
    SimulatedDrone drone{clock};
    DroneLinkStore link{clock, [this] { return std::make_unique<SimulatedLinkSocket>(clock, drone); }};
    FieldLayer field;
    ExamProgress progress{clock, &field};
    ExamSession session{clock, link, field, progress};
    ExamStickPilot pilot;
    vehiclemodel::Vec3 takeOff; // the take-off point in the field's frame
    QList<Said> said;
    QStringList stages;

    World(Standards standards, double acrossDeg, ExamStickPilot::Flaw flaw)
        : pilot(ExamField{standards.radius, acrossDeg}, flaw), takeOff(pilot.takeOffPoint())
    {
        const ExamField f{standards.radius, acrossDeg};
        drone.placeAt(kMidWgs84);
        field.setRadius(standards.radius);
        field.setHOffset(standards.hOffset);
        field.setMidHOffset(standards.midHOffset);
        field.setCenter1(geo::wgs84ToGcj02(drone.toWgs84(f.circle1())));
        field.setCenter2(geo::wgs84ToGcj02(drone.toWgs84(f.circle2())));
        drone.placeAt(drone.toWgs84(takeOff), f.tailHeadingDeg());
        drone.setMode(vehiclemodel::FlightMode::PositionHold);

        QObject::connect(&progress, &ExamProgress::prompted, [this](const QString &t) { said.append({t, progress.stage()}); });
        QObject::connect(&progress, &ExamProgress::stageChanged, [this] { stages.append(progress.stage()); });
        QObject::connect(&drone, &SimulatedDrone::stepped, [this] { steer(); });

        drone.start();
        link.connect(SimulatedDrone::serial());
        session.begin();
    }

    void steer()
    {
        vehiclemodel::VehicleState s = drone.state();
        s.position = s.position + takeOff;
        const PilotInput in = pilot.fly(s, SimulatedDrone::kPhysicsMs / 1000.0);
        if (in.armed && !s.armed)
            drone.arm();
        else if (!in.armed && s.armed)
            drone.disarm();
        drone.setSticks(in.sticks);
    }

    // Flies until the student is done and the exam has seen the drone down for a while.
    void flyExam()
    {
        while (clock.now() < kExamLimitMs && pilot.phase() != ExamStickPilot::Phase::Done)
            clock.advance(100);
        clock.advance(kAfterLandingMs);
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Said &s : said)
            out << s.text;
        return out;
    }
};
} // namespace

Q_DECLARE_METATYPE(Standards)

class TstSimulatedExam : public QObject {
    Q_OBJECT

private slots:
    void steadyStudentPasses_data()
    {
        QTest::addColumn<Standards>("standards");
        QTest::addColumn<double>("acrossDeg"); // heading from circle 1 to circle 2
        QTest::addColumn<int>("windGrade");    // environment grade of the wind; 0: calm
        QTest::newRow("line of sight, circles west-east") << kLineOfSight << 90.0 << 0;
        QTest::newRow("beyond line of sight, turned field") << kBeyondLineOfSight << 30.0 << 0;
        QTest::newRow("instructor, circles east-west") << kInstructor << 270.0 << 0;
        QTest::newRow("line of sight, grade two wind") << kLineOfSight << 200.0 << 2;
    }
    void steadyStudentPasses()
    {
        QFETCH(Standards, standards);
        QFETCH(double, acrossDeg);
        QFETCH(int, windGrade);
        World w(standards, acrossDeg, ExamStickPilot::Flaw::None);
        if (windGrade > 0)
            w.drone.setWind(vehiclemodel::windPreset(vehiclemodel::EnvironmentGrade(windGrade), acrossDeg + 60));
        w.flyExam();

        QCOMPARE(w.pilot.phase(), ExamStickPilot::Phase::Done);
        const QStringList texts = w.texts();
        QCOMPARE(texts.first(), QStringLiteral("考试开始，请操作无人机飞行至高度大于1.5米，小于5米"));
        QVERIFY2(texts.filter(QStringLiteral("操作失败")).isEmpty(), qPrintable(texts.join(" | ")));
        QVERIFY2(texts.contains(QStringLiteral("考试通过")), qPrintable(texts.join(" | ")));
        // After the verdict only the landing instruction, until the drone is down outside the circles.
        const QStringList after = texts.mid(texts.indexOf(QStringLiteral("考试通过")) + 1);
        QCOMPARE(after.size(), after.count(QStringLiteral("请降落到圈外")));
        QCOMPARE(w.stages, (QStringList{"空闲中", "悬停", "自旋", "8字飞行", "空闲中"}));
        QVERIFY(!w.drone.state().armed);
        QCOMPARE(w.link.badFrames(), 0);
    }

    // The student slips in one manoeuvre: the exam fails it there with its prompt and starts the
    // stage again as the second attempt; the student lands instead, so the exam never passes.
    void slippingStudentFailsTheManoeuvre_data()
    {
        QTest::addColumn<ExamStickPilot::Flaw>("flaw");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("failure");
        QTest::newRow("slides during the spin") << ExamStickPilot::Flaw::SpinDrift << "自旋" << "操作失败，水平偏差过大";
        QTest::newRow("widens the first circle") << ExamStickPilot::Flaw::CircleDrift << "8字飞行" << "操作失败，水平偏差过大";
        QTest::newRow("hurries along the first circle") << ExamStickPilot::Flaw::CircleRush << "8字飞行" << "操作失败，切线速度过高";
    }
    void slippingStudentFailsTheManoeuvre()
    {
        QFETCH(ExamStickPilot::Flaw, flaw);
        QFETCH(QString, stage);
        QFETCH(QString, failure);
        World w(kLineOfSight, 90, flaw);
        w.flyExam();

        const QStringList texts = w.texts();
        const auto failure0 = std::find_if(texts.begin(), texts.end(), [](const QString &t) { return t.startsWith(QStringLiteral("操作失败")); });
        const qsizetype failed = failure0 - texts.begin();
        QVERIFY2(failure0 != texts.end(), qPrintable(texts.join(" | ")));
        QCOMPARE(w.said.at(failed).text, failure);
        QCOMPARE(w.said.at(failed).stage, stage);
        QCOMPARE(texts.value(failed + 1), QStringLiteral("第二次考试开始"));
        QVERIFY(!texts.contains(QStringLiteral("考试通过")));
        QCOMPARE(w.progress.stage(), stage); // the retake waits for the student, who has landed
    }
};

QTEST_GUILESS_MAIN(TstSimulatedExam)
#include "tst_simulated_exam.moc"
