/*
 * Turns a kept exam's link frames, field and timeline into four plots for the replay: height,
 * distance, tangential speed and yaw rate. The frames are decoded one by one, the stage running at
 * each frame's time is looked up, and points go to the plots that frame can feed, with kNone where
 * a quantity is not judged. Limits are then added stage by stage, the faults whose text is
 * recognised are placed on their plot, and the value axes are fitted last. A final step reshapes
 * the plots into variants for QML. Nothing is kept between calls, and frames and timeline lines
 * are expected in time order.
 */
#include "practical/records/ExamPlots.h"

#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "link/LinkDecoder.h"
#include "practical/ExamMonitors.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>
#include <algorithm>
#include <numbers>
#include <optional>

namespace pelmora {

namespace {

// These must equal the text of the timeline's stage lines exactly, since stages are recognised by
// comparing the whole string. A stage with any other text gets no limits.
const QString kHover = QStringLiteral("悬停");
const QString kSpin = QStringLiteral("自旋");
const QString kEight = QStringLiteral("8字飞行");

// Centres are in GCJ-02, the system of the points they are measured against. mid is set only when
// both circles are known, so testing mid covers c1 and c2 as well.
struct Field {
    std::optional<geo::LngLat> c1, c2, mid;
    double radius = 0, hOffset = 0;
};

// JSON that does not parse yields an empty object, hence a Field without centres and with radius
// 0, which compute treats as an unknown field.
Field fieldOf(const QByteArray &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const auto centre = [&o](const char *lng, const char *lat) -> std::optional<geo::LngLat> {
        const QJsonValue x = o.value(QLatin1String(lng));
        const QJsonValue y = o.value(QLatin1String(lat));
        if (!x.isDouble() || !y.isDouble())
            return std::nullopt;
        return geo::wgs84ToGcj02({x.toDouble(), y.toDouble()});
    };
    Field f{centre("circle1Lng", "circle1Lat"), centre("circle2Lng", "circle2Lat"), std::nullopt,
            o.value(QLatin1String("radius")).toDouble(), o.value(QLatin1String("hOffset")).toDouble()};
    if (f.c1 && f.c2)
        f.mid = geo::midpoint(*f.c1, *f.c2);
    return f;
}

// The stage shown at t: the last stage line at or before it.
QString stageAt(const QList<TimelineLine> &stages, qint64 t)
{
    // The binary search needs the stages sorted by time. With stages at 0, 5000 and 9000, t = 5000
    // finds the one at 9000 and steps back to the one at 5000, so a stage counts from its own
    // millisecond on. Before the first stage the result is empty.
    const auto after = std::upper_bound(stages.cbegin(), stages.cend(), t,
                                        [](qint64 v, const TimelineLine &l) { return v < l.t; });
    return after == stages.cbegin() ? QString() : std::prev(after)->text;
}

double metres(geo::LngLat a, geo::LngLat b) { return geo::distanceKm(a, b) * 1000; }

// Signed speed along circle n (1 anticlockwise, 2 clockwise, as judged) at a point east/north speed.
double tangentSpeed(geo::LngLat centre, int n, geo::LngLat at, double sx, double sy)
{
    const double d = metres(centre, at);
    // At the centre itself no tangent exists; the negated test also catches a NaN distance.
    if (!(d > 0) || std::isnan(sx) || std::isnan(sy))
        return ExamPlots::kNone;
    const double b = geo::bearing(centre, at) * std::numbers::pi / 180;
    const double rx = std::sin(b), ry = std::cos(b); // unit vector east, north
    // The radius turned by a quarter, to the left for circle 1 and to the right for circle 2. Due
    // east of the centre rx = 1 and ry = 0, so on circle 1 the tangent is (0, 1): flying north at
    // 2 m/s gives +2, and the same flight on circle 2 gives -2.
    const double tx = n == 1 ? -ry : ry, ty = n == 1 ? rx : -rx;
    return sx * tx + sy * ty;
}

// Starting from 0 keeps zero on every axis, and a plot without points or limits still gets a
// usable range of 0 to 0.5.
void fitAxis(ExamPlots::Plot *p)
{
    double lo = 0, hi = 0;
    const auto take = [&](double v) {
        // Limits use NaN for an open side, which must not take part in the range.
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    for (const auto &pt : p->points)
        take(pt.v);
    for (const auto &l : p->limits) {
        take(l.low);
        take(l.high);
        take(l.reference);
    }
    // Values from 0 to 5 would give a margin of 0.4, so the minimum of 0.5 applies and the axis
    // runs from 0 to 5.5. The lower end gets a margin only when something is negative.
    const double pad = std::max(0.5, (hi - lo) * 0.08);
    p->min = lo < 0 ? lo - pad : 0;
    p->max = hi + pad;
}

} // namespace

QString ExamPlots::plotOf(const QString &text)
{
    // The prompt is matched by the phrases it contains, so a change to the judge's wording has to
    // be followed here or its faults drop off the plots.
    if (text.contains(QStringLiteral("垂直偏差")))
        return QStringLiteral("height");
    if (text.contains(QStringLiteral("水平偏差")) || text.contains(QStringLiteral("进入中心桶")))
        return QStringLiteral("distance");
    if (text.contains(QStringLiteral("切线速度")))
        return QStringLiteral("tangentSpeed");
    if (text.contains(QStringLiteral("角速度")) || text.contains(QStringLiteral("自旋速度过快")))
        return QStringLiteral("yawRate");
    return {};
}

QList<ExamPlots::Plot> ExamPlots::compute(const QList<RecordedFrame> &frames, const QByteArray &fieldJson,
                                          const QList<TimelineLine> &lines, const QList<FaultPoint> &faults)
{
    const Field field = fieldOf(fieldJson);
    QList<TimelineLine> stages;
    qint64 end = 0;
    for (const TimelineLine &l : lines) {
        if (l.kind == QLatin1String("stage"))
            stages.append(l);
        // The latest time of any line or frame closes the last stage, which has no successor to
        // end it.
        end = std::max(end, l.t);
    }
    Plot height{QStringLiteral("height"), QStringLiteral("高度"), QStringLiteral("m"), {}, {}, {}};
    Plot distance{QStringLiteral("distance"), QStringLiteral("距中心"), QStringLiteral("m"), {}, {}, {}};
    Plot speed{QStringLiteral("tangentSpeed"), QStringLiteral("切线速度"), QStringLiteral("m/s"), {}, {}, {}};
    Plot yawRate{QStringLiteral("yawRate"), QStringLiteral("角速度"), QStringLiteral("°/s"), {}, {}, {}};

    for (const RecordedFrame &f : frames) {
        end = std::max(end, f.t);
        const LinkUpdate u = decodeLinkFrame(f.frame);
        const QString stage = stageAt(stages, f.t);
        // Frames outside the spin add a gap, so the line does not join two separate spins. The
        // sign is dropped because the minimum rate holds for either direction.
        if (u.attitude && !std::isnan(u.attitude->yawSpeed))
            yawRate.points.append({f.t, stage == kSpin ? std::abs(u.attitude->yawSpeed) : kNone});
        if (!u.position || !std::isfinite(u.position->lng) || !std::isfinite(u.position->lat))
            continue;
        const Position &p = *u.position;
        const geo::LngLat at{p.lng, p.lat};
        height.points.append({f.t, std::isnan(p.height) ? kNone : p.height});
        // Without both centres only the height can still be plotted from a position.
        if (!field.mid)
            continue;
        // Only the figure-eight is measured against a circle; at equal distance from both, circle
        // 1 is taken.
        if (stage == kEight) {
            // The circle flown is the nearer one.
            const int n = metres(*field.c1, at) <= metres(*field.c2, at) ? 1 : 2;
            const geo::LngLat centre = n == 1 ? *field.c1 : *field.c2;
            distance.points.append({f.t, metres(centre, at)});
            speed.points.append({f.t, tangentSpeed(centre, n, at, p.sx, p.sy)});
        } else {
            distance.points.append({f.t, metres(*field.mid, at)});
            speed.points.append({f.t, kNone});
        }
    }

    // Limits over the stages that judge them.
    for (qsizetype i = 0; i < stages.size(); ++i) {
        const qint64 t0 = stages[i].t;
        const qint64 t1 = i + 1 < stages.size() ? stages[i + 1].t : end;
        const QString &s = stages[i].text;
        // A stage replaced within the same millisecond has no span to draw a limit over.
        if (t1 <= t0)
            continue;
        if (s == kHover || s == kSpin || s == kEight)
            height.limits.append({t0, t1, ExamMonitors::kMinFlightHeight, ExamMonitors::kMaxFlightHeight, kNone});
        if (s == kHover || s == kSpin)
            distance.limits.append({t0, t1, kNone, ExamMonitors::kBucketRadius, kNone});
        if (s == kEight && field.radius > 0) {
            // With a radius of 6 and an hOffset of 1.5 the band runs from 4.5 to 7.5 around a
            // reference line at 6.
            distance.limits.append({t0, t1, field.radius - field.hOffset, field.radius + field.hOffset, field.radius});
            speed.limits.append({t0, t1, ExamMonitors::kMinTangentSpeed, ExamMonitors::kMaxTangentSpeed, kNone});
        }
        if (s == kSpin)
            yawRate.limits.append({t0, t1, ExamMonitors::kMinTurnRate, kNone, kNone});
    }

    QList<Plot> plots{height, distance, speed, yawRate};
    // n counts through the whole fault list, including faults that land on no plot, so the numbers
    // agree with the list shown beside the plots.
    for (qsizetype n = 0; n < faults.size(); ++n) {
        const FaultPoint &f = faults[n];
        const QString key = plotOf(f.text);
        for (Plot &p : plots) {
            if (p.key != key)
                continue;
            // The value last judged at or before the fault.
            double v = kNone;
            for (const Point &pt : p.points) {
                // Stopping here relies on the points being in time order.
                if (pt.t > f.t)
                    break;
                if (!std::isnan(pt.v))
                    v = pt.v;
            }
            p.faults.append({int(n + 1), f.t, v, f.text});
        }
    }
    // Has to follow the limits, which widen the axis; fault values are copied from points and so
    // already fit.
    for (Plot &p : plots)
        fitAxis(&p);
    return plots;
}

QVariantList ExamPlots::toVariant(const QList<Plot> &plots)
{
    QVariantList out;
    for (const Plot &p : plots) {
        QVariantList points, limits, faults;
        points.reserve(p.points.size());
        // The pair is wrapped in a QVariant because appending a bare QVariantList would splice t
        // and v into the outer list as two separate elements.
        for (const Point &pt : p.points)
            points.append(QVariant(QVariantList{double(pt.t), pt.v}));
        for (const Limit &l : p.limits)
            limits.append(QVariantMap{{QStringLiteral("t0"), double(l.t0)}, {QStringLiteral("t1"), double(l.t1)},
                                      {QStringLiteral("low"), l.low}, {QStringLiteral("high"), l.high},
                                      {QStringLiteral("reference"), l.reference}});
        for (const Fault &f : p.faults)
            faults.append(QVariantMap{{QStringLiteral("n"), f.n}, {QStringLiteral("t"), double(f.t)},
                                      {QStringLiteral("v"), f.v}, {QStringLiteral("text"), f.text}});
        out.append(QVariantMap{{QStringLiteral("key"), p.key}, {QStringLiteral("title"), p.title},
                               {QStringLiteral("unit"), p.unit}, {QStringLiteral("min"), p.min},
                               {QStringLiteral("max"), p.max}, {QStringLiteral("points"), points},
                               {QStringLiteral("limits"), limits}, {QStringLiteral("faults"), faults}});
    }
    return out;
}

} // namespace pelmora
