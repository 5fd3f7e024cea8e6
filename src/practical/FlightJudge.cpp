/*
 * Replays a recorded flight through the exam classes on a manual clock, so all timing comes from
 * the recording. The two parse functions check the input and write their results only on success;
 * otherwise they return false with a message in error. judge expects input that has passed them
 * and does not check it again. It feeds the frames in time order and collects stage changes,
 * prompts and a final verdict as lines of text.
 */
#include "practical/FlightJudge.h"

#include "app/ManualClock.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "link/DroneLinkStore.h"
#include "practical/ExamProgress.h"
#include "practical/ExamSession.h"
#include "practical/FieldLayer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <map>
#include <vector>

namespace pelmora {

namespace {

// How far the two centres may be from two radii (rounded to whole metres), as in the field editor.
constexpr double kCentreDistanceTolerance = 0.2;
// A recording longer than this is not one exam; bounding it also bounds the virtual time (and the
// repeated prompts) the judge has to run through.
constexpr qint64 kMaxFlightSpanMs = 24 * 3600 * 1000;

bool readNumber(const QJsonObject &o, const char *key, double *out, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing key gives an undefined value, which is not a double either, so one test covers
    // both cases. A number written as a string is refused.
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        *error = QStringLiteral("field: \"%1\" is missing or not a number").arg(QLatin1String(key));
        return false;
    }
    *out = v.toDouble();
    return true;
}

} // namespace

bool FlightJudge::parseField(const QByteArray &json, JudgeField *field, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A failed parse leaves a null document, so this one test catches bad syntax as well as a
    // top-level array.
    if (!doc.isObject()) {
        *error = QStringLiteral("field: not a JSON object (%1)").arg(parseError.errorString());
        return false;
    }
    const QJsonObject o = doc.object();
    // Filled locally so that the caller's field stays untouched on failure. The chain below stops
    // at the first bad key, and that is the one the error names.
    JudgeField f;
    if (!readNumber(o, "circle1Lng", &f.circle1Lng, error) || !readNumber(o, "circle1Lat", &f.circle1Lat, error)
        || !readNumber(o, "circle2Lng", &f.circle2Lng, error) || !readNumber(o, "circle2Lat", &f.circle2Lat, error)
        || !readNumber(o, "radius", &f.radius, error) || !readNumber(o, "hOffset", &f.hOffset, error)
        || !readNumber(o, "midHOffset", &f.midHOffset, error))
        return false;
    if (f.radius <= 0 || f.hOffset < 0 || f.midHOffset < 0) {
        *error = QStringLiteral("field: \"radius\" must be positive, \"hOffset\" and \"midHOffset\" not negative");
        return false;
    }
    if (std::abs(f.circle1Lng) > 180 || std::abs(f.circle2Lng) > 180 || std::abs(f.circle1Lat) > 90
        || std::abs(f.circle2Lat) > 90) {
        *error = QStringLiteral("field: circle centres are not longitude/latitude degrees");
        return false;
    }
    // The input is WGS-84, while FieldLayer works in GCJ-02. The spacing is measured after the
    // same conversion that judge applies to the centres.
    const geo::LngLat c1 = geo::wgs84ToGcj02({f.circle1Lng, f.circle1Lat});
    const geo::LngLat c2 = geo::wgs84ToGcj02({f.circle2Lng, f.circle2Lat});
    const double apart = geo::distanceKm(c1, c2) * 1000;
    // Radius 6.2 gives 12.4, rounded to 12, so centres from 11.8 to 12.2 m apart are accepted.
    const double expected = std::round(2 * f.radius);
    if (std::abs(apart - expected) > kCentreDistanceTolerance) {
        *error = QStringLiteral("field: the circle centres are %1 m apart, not two radii (%2 m)")
                     .arg(apart, 0, 'f', 2)
                     .arg(expected, 0, 'f', 0);
        return false;
    }
    *field = f;
    return true;
}

// Each line holds one JSON object, either a frame or a service wait, and a single bad line rejects
// the whole recording. Service lines are checked even when waits is null.
bool FlightJudge::parseFlight(const QByteArray &jsonLines, QList<RecordedFrame> *frames, QString *error,
                              QList<ServiceWait> *waits)
{
    QList<RecordedFrame> out;
    QList<ServiceWait> waited;
    const QList<QByteArray> lines = jsonLines.split('\n');
    qint64 last = std::numeric_limits<qint64>::min();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming removes the carriage return of CRLF files, and the empty piece after a final
        // newline is skipped. Blank lines still count towards the line number in errors.
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const QString where = QStringLiteral("flight line %1: ").arg(i + 1);
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        if (!doc.isObject()) {
            *error = where + QStringLiteral("not a JSON object (%1)").arg(parseError.errorString());
            return false;
        }
        const QJsonValue t = doc.object().value(QStringLiteral("t"));
        const QJsonValue frame = doc.object().value(QStringLiteral("frame"));
        const QJsonValue service = doc.object().value(QStringLiteral("service"));
        const double ms = t.toDouble(std::nan(""));
        // The upper limit lies just below 2^53, up to which a double holds every whole number
        // exactly, so the casts to qint64 lose nothing.
        if (!t.isDouble() || !std::isfinite(ms) || ms < 0 || ms > 9e15 || ms != std::floor(ms)) {
            *error = where + QStringLiteral("\"t\" is missing or not a whole number of milliseconds");
            return false;
        }
        // Service lines are taken before the frame checks and leave `last` alone, so they need not
        // be in time order. A line with both keys counts as a service wait.
        if (service.isString()) {
            // The default of -1 makes a missing or non-numeric waitMs fail the range test below.
            const double wait = doc.object().value(QStringLiteral("waitMs")).toDouble(-1);
            if (wait < 0 || wait > kMaxFlightSpanMs || wait != std::floor(wait)) {
                *error = where + QStringLiteral("\"waitMs\" is missing or not a whole number of milliseconds");
                return false;
            }
            waited.append({qint64(ms), service.toString(), qint64(wait)});
            continue;
        }
        if (!frame.isString()) {
            *error = where + QStringLiteral("\"frame\" is missing or not a string");
            return false;
        }
        // Equal times pass, so several frames may share one millisecond.
        if (qint64(ms) < last) {
            *error = where + QStringLiteral("frames out of time order (%1 after %2)").arg(qint64(ms)).arg(last);
            return false;
        }
        // Measured from the first frame rather than from zero, so recordings may use any starting
        // time.
        if (!out.isEmpty() && qint64(ms) - out.first().t > kMaxFlightSpanMs) {
            *error = where + QStringLiteral("more than 24 hours after the first frame");
            return false;
        }
        last = qint64(ms);
        out.append({last, frame.toString()});
    }
    *frames = std::move(out);
    if (waits)
        *waits = std::move(waited);
    return true;
}

QStringList FlightJudge::judge(const JudgeField &f, const QList<RecordedFrame> &frames, const QList<ServiceWait> &waits)
{
    ManualClock clock;
    // The clock jumps to the first frame before any exam object exists, so no timer has to run
    // through the time before the recording.
    if (!frames.isEmpty())
        clock.advanceTo(frames.first().t);

    FieldLayer field;
    field.setRadius(f.radius);
    field.setHOffset(f.hOffset);
    field.setMidHOffset(f.midHOffset);
    field.setCenter1(geo::wgs84ToGcj02({f.circle1Lng, f.circle1Lat}));
    field.setCenter2(geo::wgs84ToGcj02({f.circle2Lng, f.circle2Lat}));

    ExamProgress progress(clock, &field);
    // The socket factory returns null, as frames are handed in directly through handleFrame.
    DroneLinkStore link(clock, [] { return std::unique_ptr<LinkSocket>(); });

    QStringList report;
    // The verdict stays "not completed" unless a pass or fail prompt arrives.
    QString verdict = QStringLiteral("未完成");
    QObject::connect(&progress, &ExamProgress::stageChanged, [&] {
        report.append(QStringLiteral("%1 stage %2").arg(clock.now()).arg(progress.stage()));
    });
    QObject::connect(&progress, &ExamProgress::prompted, [&](const QString &text) {
        report.append(QStringLiteral("%1 prompt %2").arg(clock.now()).arg(text));
        // The match is on the exact prompt text, so rewording either prompt in ExamProgress must
        // be repeated here.
        if (text == QStringLiteral("考试通过") || text == QStringLiteral("考试未通过"))
            verdict = text;
    });

    ExamSession session(clock, link, field, progress);
    // The record services reply after the waits seen live.
    std::map<QString, qsizetype> used;
    std::vector<TimerHandle> replies;
    session.setRecordService([&](const QString &service, std::function<void(bool)> reply) {
        qsizetype &next = used[service];
        // Each service walks the shared list with its own index. For waits A 300, B 200, A 500,
        // the first A request takes 300, the second skips B and takes 500, and a third finds
        // nothing left. Only the order of the waits counts, not their recorded time.
        while (next < waits.size() && waits[next].service != service)
            ++next;
        // A wait of zero, or none left, is answered inside the call without a timer. Both this
        // path and the delayed one report success.
        if (next >= waits.size() || waits[next].waitMs <= 0) {
            ++next;
            reply(true);
            return;
        }
        replies.push_back(clock.after(waits[next++].waitMs, [reply = std::move(reply)] { reply(true); }));
    });
    session.begin();
    for (const RecordedFrame &rf : frames) {
        // The clock moves before the frame is handled, so replies and timers due by then run first
        // and see the state before this frame.
        clock.advanceTo(rf.t);
        link.handleFrame(rf.frame);
    }
    // The clock is not moved past the last frame, so a reply due later than that does not arrive
    // before the session ends.
    session.end();
    report.append(QStringLiteral("verdict: ") + verdict);
    return report;
}

} // namespace pelmora
