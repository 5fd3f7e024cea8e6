#pragma once

#include "practical/FlightJudge.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <algorithm>

namespace pelmora {

// One line of an exam's timeline, as pelmora-judge prints it: "<t> stage <text>" or "<t> prompt <text>".
struct TimelineLine {
    qint64 t = 0; // ms since the record's first frame
    QString kind; // "stage" or "prompt"
    QString text;

    QString toString() const { return QStringLiteral("%1 %2 %3").arg(t).arg(kind, text); }
    friend bool operator==(const TimelineLine &, const TimelineLine &) = default;
};

// A failure prompt and the last telemetry position before it (GCJ-02 degrees, metres).
struct FaultPoint {
    qint64 t = 0;
    double lng = 0;
    double lat = 0;
    double height = 0;
    QString text;

    // For the screens: number n (from 1), "mm:ss" into the exam, the text and the position.
    QVariantMap toVariant(int n) const
    {
        return {{QStringLiteral("n"), n}, {QStringLiteral("t"), t}, {QStringLiteral("time"), clockText(t)},
                {QStringLiteral("text"), text}, {QStringLiteral("lng"), lng}, {QStringLiteral("lat"), lat}};
    }
    static QString clockText(qint64 ms)
    {
        const qint64 s = std::max<qint64>(0, ms) / 1000;
        return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    }
};

// What a record says about its exam, without the timeline, the fault points and the frames.
struct ExamRecordInfo {
    qint64 id = 0;
    qint64 startedAt = 0; // wall time, ms since the epoch (UTC)
    qint64 durationMs = 0;
    QString droneSn;
    QString teacherId;
    QString teacherName;
    QString studentId;
    QString studentName;
    QString fieldId;
    QString fieldName;
    QByteArray fieldJson; // the field as pelmora-judge --field reads it
    QString verdict;      // "考试通过", "考试未通过" or "未完成"

    static QString unfinished() { return QStringLiteral("未完成"); }
};

// What the recorder adds to a kept exam at each write.
struct RecordBatch {
    QList<RecordedFrame> frames;
    QList<TimelineLine> lines;
    QList<FaultPoint> faults;
    QList<ServiceWait> waits; // the record services' replies as seen live
    qint64 durationMs = 0;
    QString verdict;

    bool hasRows() const { return !frames.isEmpty() || !lines.isEmpty() || !faults.isEmpty() || !waits.isEmpty(); }
};

} // namespace pelmora
