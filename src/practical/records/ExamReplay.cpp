/*
 * Loads a recorded exam once, in open, into arrays ordered by time, and afterwards only looks up
 * how far into them the current position reaches. Timer ticks and direct jumps both go through
 * seek, which clamps the time and calls update; update compares each derived value with the one it
 * holds and signals only the differences. The lookups in stages, prompts and samples are binary
 * searches, so those lists must be in ascending time. close empties everything and runs the same
 * path once more, which brings the derived values back to their empty state.
 */
#include "practical/records/ExamReplay.h"

#include "geo/Gcj02.h"
#include "link/LinkDecoder.h"
#include "practical/FieldLayer.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamPlots.h"
#include "practical/records/ExamRecordStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

// The last line at or before t; empty when none.
QString textAt(const QList<TimelineLine> &lines, qint64 t)
{
    // upper_bound finds the first line later than t, so a line exactly at t counts. With lines at
    // 0, 500, 500 and 900 and t = 500 it stops at 900, and the second line at 500 is returned.
    const auto after = std::upper_bound(lines.cbegin(), lines.cend(), t,
                                        [](qint64 v, const TimelineLine &l) { return v < l.t; });
    return after == lines.cbegin() ? QString() : std::prev(after)->text;
}

} // namespace

ExamReplay::ExamReplay(Clock &clock, ExamRecordDb &db, FieldLayer &field, ExamRecordStore &store, QObject *parent)
    : QObject(parent), m_clock(clock), m_db(db), m_field(field), m_store(store)
{
}

QPointF ExamReplay::drone() const
{
    // The index is -1 until the first sample is reached; NaN then stands for no position.
    if (m_sampleIndex < 0)
        return {qQNaN(), qQNaN()};
    const Sample &s = m_samples[size_t(m_sampleIndex)];
    return {s.lng, s.lat};
}

double ExamReplay::droneYaw() const
{
    return m_sampleIndex < 0 ? qQNaN() : m_samples[size_t(m_sampleIndex)].yaw;
}

bool ExamReplay::open(qint64 id)
{
    // The previous record is dropped first, so a refused id leaves nothing loaded.
    close();
    const auto info = m_store.visible(id) ? m_db.info(id) : std::nullopt;
    if (!info)
        return false;
    QList<TimelineLine> lines;
    m_db.timeline(id, &lines);
    m_db.faults(id, &m_faults);
    QList<RecordedFrame> frames;
    // A failed read does not stop the opening; the flag tells the view about it.
    m_framesReadable = m_db.frames(id, &frames);

    m_id = id;
    m_info = ExamRecordStore::entryOf(*info);
    m_duration = info->durationMs;
    // Rows can lie past the stored duration. With 60000 stored and a last line at 60400 the
    // duration becomes 60400, so seek's clamp does not cut that line off.
    for (const TimelineLine &l : std::as_const(lines)) {
        (l.kind == QLatin1String("stage") ? m_stages : m_prompts).append(l);
        m_duration = std::max(m_duration, l.t);
    }
    for (qsizetype n = 0; n < m_faults.size(); ++n)
        m_faultList.append(m_faults[n].toVariant(int(n + 1)));

    // The heading is carried forward, since a frame may hold a position without an attitude. After
    // a yaw of 90, a later frame with only a position gets 90; samples before any attitude get 0.
    double yaw = 0;
    m_samples.reserve(size_t(frames.size()));
    for (const RecordedFrame &f : std::as_const(frames)) {
        const LinkUpdate u = decodeLinkFrame(f.frame);
        if (u.attitude && !std::isnan(u.attitude->yaw))
            yaw = u.attitude->yaw;
        if (u.position && std::isfinite(u.position->lng) && std::isfinite(u.position->lat)) {
            const Position &p = *u.position;
            m_samples.push_back({f.t, p.lng, p.lat, yaw});
            // The explicit QVariant keeps the point as one element; a bare list would be appended
            // as three separate numbers. Samples and track points are added in pairs, so one count
            // serves both.
            m_trackList.append(QVariant(QVariantList{p.lng, p.lat, std::isnan(p.height) ? 0.0 : p.height}));
        }
        m_duration = std::max(m_duration, f.t);
    }
    m_plotList = ExamPlots::toVariant(ExamPlots::compute(frames, info->fieldJson, lines, m_faults));
    showField(info->fieldJson);
    emit loaded();
    // seek ignores an unchanged time, and the position is already 0 here; -1 forces the update.
    m_position = -1;
    seek(0);
    return true;
}

void ExamReplay::showField(const QByteArray &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const auto centre = [&o](const char *lng, const char *lat) -> FieldLayer::Point {
        const QJsonValue x = o.value(QLatin1String(lng));
        const QJsonValue y = o.value(QLatin1String(lat));
        // A centre needs both coordinates as numbers; otherwise it is passed on as unset rather
        // than as 0.
        if (!x.isDouble() || !y.isDouble())
            return std::nullopt;
        return geo::wgs84ToGcj02({x.toDouble(), y.toDouble()});
    };
    m_field.setCenter1(centre("circle1Lng", "circle1Lat"));
    m_field.setCenter2(centre("circle2Lng", "circle2Lat"));
    m_field.setRadius(o.value(QLatin1String("radius")).toDouble());
    m_field.setHOffset(o.value(QLatin1String("hOffset")).toDouble());
    m_field.setMidHOffset(o.value(QLatin1String("midHOffset")).toDouble());
    m_field.showWholeField();
    m_field.adjustMap();
}

void ExamReplay::close()
{
    pause();
    // Without a record the field layer is left as it is and nothing is signalled.
    if (!m_id)
        return;
    m_field.hideWholeField();
    m_id = 0;
    m_info.clear();
    m_duration = 0;
    m_framesReadable = false;
    m_stages.clear();
    m_prompts.clear();
    m_faults.clear();
    m_faultList.clear();
    m_plotList.clear();
    m_samples.clear();
    m_trackList.clear();
    emit loaded();
    m_position = -1;
    seek(0);
}

void ExamReplay::setSpeed(int speed)
{
    if (speed != 1 && speed != 4 && speed != 16)
        return;
    if (speed == m_speed)
        return;
    // The running tick reads the speed each time, so a change takes effect at the next tick.
    m_speed = speed;
    emit speedChanged();
}

void ExamReplay::play()
{
    if (!m_id || isPlaying())
        return;
    if (m_position >= m_duration)
        seek(0);
    m_tick = m_clock.every(kTickMs, [this] {
        // Each tick adds a fixed step, 800 ms at speed 16. From 59700 of 60000 the step is cut to
        // land on 60000, and playing stops there.
        seek(std::min(m_duration, m_position + kTickMs * m_speed));
        if (m_position >= m_duration)
            pause();
    });
    emit playingChanged();
}

void ExamReplay::pause()
{
    if (!isPlaying())
        return;
    m_tick.cancel();
    emit playingChanged();
}

void ExamReplay::seek(qint64 ms)
{
    ms = std::clamp<qint64>(ms, 0, m_duration);
    if (ms == m_position)
        return;
    m_position = ms;
    // Directly connected listeners run before update, so they still see the old stage, prompt and
    // track.
    emit positionChanged();
    update();
}

void ExamReplay::update()
{
    const qint64 t = m_position;
    const QString stage = textAt(m_stages, t);
    if (stage != m_stage) {
        m_stage = stage;
        emit stageChanged();
    }
    const QString prompt = textAt(m_prompts, t);
    if (prompt != m_prompt) {
        m_prompt = prompt;
        emit promptChanged();
    }
    // Counts samples up to and including t: with samples at 0, 100 and 200 and t = 150 the count
    // is 2 and the drone's index 1. Jumping back shrinks the count the same way.
    const auto reached = std::upper_bound(m_samples.cbegin(), m_samples.cend(), t,
                                          [](qint64 v, const Sample &s) { return v < s.t; });
    const qsizetype count = reached - m_samples.cbegin();
    if (count != m_trackCount) {
        m_trackCount = count;
        m_sampleIndex = count - 1;
        emit trackChanged();
        emit droneChanged();
    }
    // A plain count, so the faults need no particular order.
    const int faults = int(std::count_if(m_faults.cbegin(), m_faults.cend(), [t](const FaultPoint &f) { return f.t <= t; }));
    if (faults != m_faultsReached) {
        m_faultsReached = faults;
        emit faultsReachedChanged();
    }
}

} // namespace pelmora
