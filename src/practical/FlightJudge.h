#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pelmora {

// A training field as the judge reads it: circle centres in WGS-84 and the three exam standards.
struct JudgeField {
    double circle1Lng = 0;
    double circle1Lat = 0;
    double circle2Lng = 0;
    double circle2Lat = 0;
    double radius = 0;
    double hOffset = 0;
    double midHOffset = 0;
};

// One recorded link frame and the time it arrived, in milliseconds.
struct RecordedFrame {
    qint64 t = 0;
    QString frame;
};

// How long a record service of the exam chart (createFlightRecord, endFlightRecord) took to reply
// live: asked at t (ms, on the frames' time line), answered waitMs later. A flight file carries it as
// a line {"t": ..., "service": ..., "waitMs": ...} among the frames; a file without such lines is
// judged with services that reply at once.
struct ServiceWait {
    qint64 t = 0;
    QString service;
    qint64 waitMs = 0;
    friend bool operator==(const ServiceWait &, const ServiceWait &) = default;
};

// Re-judges a recorded practical-flight exam: the recorded frames go through the drone link's
// decoder and telemetry state, the exam monitors and the exam chart, in virtual time driven by the
// recorded times. The report has one line per stage change and per prompt and a verdict line.
class FlightJudge {
public:
    // Parse errors name the offending key or line; they return false with *error set.
    static bool parseField(const QByteArray &json, JudgeField *field, QString *error);
    static bool parseFlight(const QByteArray &jsonLines, QList<RecordedFrame> *frames, QString *error,
                            QList<ServiceWait> *waits = nullptr);

    // Each service call of the chart is answered after the next recorded wait of that service, or
    // at once when none is left.
    static QStringList judge(const JudgeField &field, const QList<RecordedFrame> &frames,
                             const QList<ServiceWait> &waits = {});
};

} // namespace pelmora
