#pragma once

// A small exam world for tests: manual clock, field, progress, monitors, the drone link's telemetry
// state and one exam machine. Telemetry is given as offsets in metres from the field's middle point
// and travels the real path: link frame -> decoder -> telemetry state -> monitors -> chart -> prompts.
// Every frame is also recorded, so the same flight can be handed to the judge.

#include "FlightFrames.h"
#include "app/ManualClock.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "link/DroneLinkStore.h"
#include "practical/FlightJudge.h"
#include "practical/LinkExamFeed.h"
#include "practical/ExamMonitors.h"
#include "practical/ExamProgress.h"
#include "practical/FieldLayer.h"
#include "practical/PraxisFlightExam.h"

#include <QList>
#include <QStringList>
#include <cmath>
#include <memory>
#include <numbers>

namespace examtest {

using namespace pelmora;

inline constexpr geo::LngLat kMid{118.7800000, 32.0400000};

// A position east/north metres from an origin.
inline geo::LngLat offset(geo::LngLat origin, double east, double north)
{
    const double d = std::hypot(east, north);
    if (d == 0)
        return origin;
    return geo::destination(origin, d / 1000, std::atan2(east, north) * 180 / std::numbers::pi);
}

struct Prompt {
    qint64 t;
    QString text;
};

struct ExamWorld {
    ManualClock clock;
    FieldLayer field;
    ExamProgress progress{clock, &field};
    ExamMonitors monitors{clock, field, progress};
    DroneLinkStore link{clock, [] { return std::unique_ptr<LinkSocket>(); }};
    std::unique_ptr<PraxisFlightExam> exam;
    std::unique_ptr<LinkExamFeed> feed;
    QList<RecordedFrame> recorded;
    QList<Prompt> prompts;
    QStringList stages;
    double yaw = 0;

    // circle1West: circle 1 lies west of circle 2, so the tail-facing heading is north (yaw 0).
    explicit ExamWorld(double radius = 5, bool circle1West = true, bool startExam = true)
    {
        field.setRadius(radius);
        field.setHOffset(1);
        field.setMidHOffset(2);
        const double side = circle1West ? -1 : 1;
        field.setCenter1(offset(kMid, side * radius, 0));
        field.setCenter2(offset(kMid, -side * radius, 0));
        QObject::connect(&progress, &ExamProgress::prompted, [this](const QString &t) { prompts.append({clock.now(), t}); });
        QObject::connect(&progress, &ExamProgress::stageChanged, [this] { stages.append(progress.stage()); });
        if (startExam)
            newExam();
    }

    void newExam()
    {
        feed.reset();
        exam = std::make_unique<PraxisFlightExam>(clock, monitors, progress);
        feed = std::make_unique<LinkExamFeed>(link, *exam);
        exam->start();
    }

    // The field as the judge reads it (centres in WGS-84).
    JudgeField judgeField() const
    {
        const geo::LngLat c1 = geo::gcj02ToWgs84(*field.center1());
        const geo::LngLat c2 = geo::gcj02ToWgs84(*field.center2());
        return JudgeField{c1.lng, c1.lat, c2.lng, c2.lat, field.radius(), field.hOffset(), field.midHOffset()};
    }

    geo::LngLat mid() const { return *field.mid(); }

    PositionSample sample(double east, double north, double height, double sx = 0, double sy = 0) const
    {
        const geo::LngLat p = offset(mid(), east, north);
        return PositionSample{p.lng, p.lat, height, sx, sy};
    }

    void frame(const QString &text)
    {
        recorded.append({clock.now(), text});
        link.handleFrame(text);
    }
    void position(double east, double north, double height, double sx = 0, double sy = 0)
    {
        const geo::LngLat wgs = geo::gcj02ToWgs84(offset(mid(), east, north));
        frame(positionFrame(wgs.lng, wgs.lat, height, sx, sy));
    }
    void attitude(double yawDeg, double yawSpeed = 0)
    {
        yaw = yawDeg;
        frame(attitudeFrame(yawDeg, yawSpeed));
    }

    // Holds still at a point for ms, one position and one attitude every 100 ms.
    void hold(double east, double north, double height, double yawDeg, qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 100) {
            clock.advance(100);
            position(east, north, height);
            attitude(yawDeg);
        }
    }

    // Climbs from the ground to hover in the bucket, tail to the pilot: the exam starts and the
    // hover passes.
    void takeOffIntoSpin(double height = 2)
    {
        hold(0, 0, 0, 0, 200);
        hold(0, 0, height, 0, 500);
    }

    // Spins clockwise through a full turn at turnRate degrees per second.
    void spin(double turnRate = 36, double height = 2)
    {
        double turned = 0;
        while (turned < 400) {
            clock.advance(100);
            turned += turnRate / 10;
            position(0, 0, height);
            attitude(std::remainder(turned, 360.0), turnRate);
        }
    }

    // Flies the figure-eight from the point where the circles touch: forward onto circle 1
    // (anticlockwise), which also leaves the middle zone, then circle 2 (clockwise), and so on for
    // `circles` circles, at `speed` m/s along the circle with the nose along the tangent. Each
    // circle ends once the exam has counted it; the flight ends when the figure-eight is left.
    void figureEight(int circles = 2, double speed = 1.5, double height = 2, int firstCircle = 1)
    {
        const double r = field.radius();
        int circle = firstCircle;
        for (int c = 0; c < circles && exam->isActive(QStringLiteral("path_following_forward")); ++c) {
            const double cx = circle == 1 ? -r : r; // centre, metres east of the middle point
            const double turn = circle == 1 ? 1 : -1; // anticlockwise on 1, clockwise on 2
            const double start = circle == 1 ? 0 : std::numbers::pi; // angle of the touching point
            for (double a = speed / r / 10; a < 2 * std::numbers::pi + 0.5; a += speed / r / 10) {
                clock.advance(100);
                const double th = start + turn * a;
                const double ve = -turn * speed * std::sin(th);
                const double vn = turn * speed * std::cos(th);
                position(cx + r * std::cos(th), r * std::sin(th), height, ve, vn);
                attitude(std::atan2(ve, vn) * 180 / std::numbers::pi);
                if (!exam->isActive(QStringLiteral("path_following_forward"))
                    || (a > std::numbers::pi && progress.pathFollowingBase().circleSn != circle))
                    break;
            }
            circle = circle == 1 ? 2 : 1;
        }
    }

    QStringList promptTexts() const
    {
        QStringList out;
        for (const auto &p : prompts)
            out.append(p.text);
        return out;
    }
    QList<qint64> promptTimes(const QString &text) const
    {
        QList<qint64> out;
        for (const auto &p : prompts)
            if (p.text == text)
                out.append(p.t);
        return out;
    }
    bool in(const QString &state) const { return exam->isActive(state); }
};

} // namespace examtest
