/*
 * Turns one stored record into the files for judging it again. The database reads and the field
 * check come first and return an error text at the first failure, so the folder is not touched
 * until they pass. Frames and waits are then merged by time, one JSON object a line.
 */
#include "practical/records/ExamRecordExport.h"

#include "practical/FlightJudge.h"
#include "practical/records/ExamRecordDb.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <limits>

namespace pelmora {

namespace {

// QSaveFile writes a temporary file that commit() renames, so a failed save leaves an earlier file
// of that name as it was.
QString save(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return QStringLiteral("无法写入 %1：%2").arg(path, file.errorString());
    return {};
}

} // namespace

QString ExamRecordExport::write(ExamRecordDb &db, qint64 id, const QString &folder)
{
    const auto info = db.info(id);
    if (!info)
        return QStringLiteral("没有编号为 %1 的训练记录").arg(id);
    // Parsed for the check alone: field.json gets the stored bytes.
    JudgeField field;
    QString error;
    if (!FlightJudge::parseField(info->fieldJson, &field, &error))
        return QStringLiteral("记录 %1 的场地无法用于评判（%2），未导出").arg(id).arg(error);
    QList<RecordedFrame> frames;
    if (!db.frames(id, &frames))
        return QStringLiteral("记录 %1 的飞行数据无法读取，未导出").arg(id);

    QList<ServiceWait> waits;
    if (!db.waits(id, &waits))
        return QStringLiteral("记录 %1 的飞行数据无法读取，未导出").arg(id);

    // Each wait goes after the frames up to the time it was asked (the frame that asked included).
    QByteArray lines;
    const auto line = [&lines](const QJsonObject &o) { lines += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n'; };
    qsizetype w = 0;
    const auto waitsUpTo = [&](qint64 t) {
        for (; w < waits.size() && waits[w].t <= t; ++w)
            line({{QStringLiteral("t"), double(waits[w].t)}, {QStringLiteral("service"), waits[w].service},
                  {QStringLiteral("waitMs"), double(waits[w].waitMs)}});
    };
    for (qsizetype n = 0; n < frames.size(); ++n) {
        line({{QStringLiteral("t"), double(frames[n].t)}, {QStringLiteral("frame"), frames[n].frame}});
        // Frames can share a time: with frames at 0, 20, 20 and a wait asked at 20, the first 20
        // holds the wait back and the second lets it out.
        if (n + 1 == frames.size() || frames[n + 1].t > frames[n].t)
            waitsUpTo(frames[n].t);
    }
    // Lets out the waits asked after the last frame, or all of them when there are no frames.
    waitsUpTo(std::numeric_limits<qint64>::max());
    if (!QDir().mkpath(folder))
        return QStringLiteral("无法创建文件夹 %1").arg(folder);
    const QDir dir(folder);
    error = save(dir.filePath(QStringLiteral("field.json")), info->fieldJson);
    if (error.isEmpty())
        error = save(dir.filePath(QStringLiteral("flight.jsonl")), lines);
    return error;
}

} // namespace pelmora
