#pragma once

#include "practical/records/ExamRecord.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <cmath>
#include <limits>

namespace pelmora {

// The judged quantities of a kept exam over its time, for the replay's plots: height with the
// allowed band, distance from the bucket centre (hover, spin) or from the circle flown (figure-eight)
// with the bucket radius resp. the circle's radius and tolerance, tangential speed on the circles
// with its limits, and the yaw rate in the spin with its minimum. Each limit holds only over the
// stages that judge it. Each fault point is placed on the plot of the quantity it was judged on.
class ExamPlots {
public:
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    struct Point {
        qint64 t;
        double v; // NaN: no value (a gap in the line)
    };
    // A limit from t0 to t1: the allowed band [low, high] (either side may be NaN) and a reference
    // value drawn as a line (the circle's radius), NaN when none.
    struct Limit {
        qint64 t0, t1;
        double low, high, reference;
    };
    struct Fault {
        int n; // from 1, as in the record's fault list
        qint64 t;
        double v;
        QString text;
    };
    struct Plot {
        QString key; // "height", "distance", "tangentSpeed", "yawRate"
        QString title;
        QString unit;
        QList<Point> points;
        QList<Limit> limits;
        QList<Fault> faults;
        double min = 0, max = 1; // the value axis, limits and values included
    };

    // frames: the record's link frames; fieldJson as kept with it; lines: its timeline.
    static QList<Plot> compute(const QList<RecordedFrame> &frames, const QByteArray &fieldJson,
                               const QList<TimelineLine> &lines, const QList<FaultPoint> &faults);

    // For QML: a list of {key, title, unit, min, max, points: [[t, v]...], limits: [{t0, t1, low,
    // high, reference}...], faults: [{n, t, v, text}...]} (NaN for a missing number).
    static QVariantList toVariant(const QList<Plot> &plots);

    // The key of the plot a fault prompt was judged on; empty when none (a timeout, the heading).
    static QString plotOf(const QString &faultText);
};

} // namespace pelmora
