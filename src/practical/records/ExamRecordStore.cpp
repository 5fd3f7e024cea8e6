/*
 * Feeds the record list from the database in two steps: refresh() reads it and keeps what the
 * viewer may see in m_all, then rebuild() derives the filter options and the shown entries from
 * that. A changed filter needs the second step alone, without a database read. Deleting and
 * exporting go by id and check the viewer's right again against the database, since the shown list
 * may be out of date.
 */
#include "practical/records/ExamRecordStore.h"

#include "app/Toasts.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamRecordExport.h"
#include "simflight/SimulatedDrone.h"

#include <QDateTime>
#include <QDir>

namespace pelmora {

// Reads nothing yet: the list stays empty until the first refresh().
ExamRecordStore::ExamRecordStore(ExamRecordDb &db, Toasts &toasts, ViewerSource viewer, QString exportRoot, QObject *parent)
    : QObject(parent), m_db(db), m_toasts(toasts), m_viewer(std::move(viewer)), m_exportRoot(std::move(exportRoot))
{
}

QStringList ExamRecordStore::verdictOptions() const
{
    return {QStringLiteral("考试通过"), QStringLiteral("考试未通过"), ExamRecordInfo::unfinished()};
}

// The text doubles as the filter key in rebuild(), so fields with the same name share one option.
QString ExamRecordStore::fieldText(const ExamRecordInfo &i)
{
    if (!i.fieldName.isEmpty())
        return i.fieldName;
    return i.fieldId.isEmpty() ? QStringLiteral("未知场地") : QStringLiteral("场地 %1").arg(i.fieldId);
}

QString ExamRecordStore::studentText(const ExamRecordInfo &i)
{
    if (!i.studentName.isEmpty())
        return i.studentName;
    return i.studentId.isEmpty() ? QStringLiteral("（教员）") : QStringLiteral("学员 %1").arg(i.studentId);
}

// A student without an id sees nothing; without that test the empty id would match the records
// that have no student.
bool ExamRecordStore::canSee(const ExamRecordInfo &i, const Viewer &v) const
{
    return !v.student || (!v.id.isEmpty() && i.studentId == v.id);
}

bool ExamRecordStore::visible(qint64 id)
{
    const auto info = m_db.info(id);
    return info && canSee(*info, m_viewer ? m_viewer() : Viewer{});
}

// Without a viewer source the default Viewer applies, which counts as a teacher.
void ExamRecordStore::refresh()
{
    const Viewer v = m_viewer ? m_viewer() : Viewer{};
    m_all.clear();
    bool read = false;
    for (const ExamRecordInfo &i : m_db.list(&read))
        if (canSee(i, v))
            m_all.append(i);
    // A file that is not open gives an empty list without this toast.
    if (!read && m_db.isOpen() && !m_unreadableShown) {
        m_unreadableShown = true; // once: the list is asked for again and again
        m_toasts.error(QStringLiteral("训练记录无法读取：%1").arg(m_db.error()), 8000, true);
    }
    rebuild();
}

void ExamRecordStore::rebuild()
{
    m_records.clear();
    m_fieldOptions.clear();
    m_studentOptions.clear();
    // Options are collected before the filters apply, so choosing one field does not take the
    // others out of the choice. They keep the list's order, newest record first.
    for (const ExamRecordInfo &i : std::as_const(m_all)) {
        const QString field = fieldText(i);
        const QString student = studentText(i);
        if (!m_fieldOptions.contains(field))
            m_fieldOptions.append(field);
        if (!m_studentOptions.contains(student))
            m_studentOptions.append(student);
        if ((!m_fieldFilter.isEmpty() && field != m_fieldFilter) || (!m_studentFilter.isEmpty() && student != m_studentFilter)
            || (!m_verdictFilter.isEmpty() && i.verdict != m_verdictFilter))
            continue;
        m_records.append(entryOf(i));
    }
    // Also the notification for canDelete, so a refresh() after a change of account updates both.
    emit recordsChanged();
}

QVariantMap ExamRecordStore::entryOf(const ExamRecordInfo &i)
{
    return {
        {QStringLiteral("id"), i.id},
        {QStringLiteral("time"),
         QDateTime::fromMSecsSinceEpoch(i.startedAt).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
        {QStringLiteral("field"), fieldText(i)},
        {QStringLiteral("drone"), i.droneSn.isEmpty() ? QStringLiteral("—") : i.droneSn},
        // Flown on the drone simulated in the station, not a real one.
        {QStringLiteral("simulated"), i.droneSn == SimulatedDrone::serial()},
        {QStringLiteral("student"), studentText(i)},
        {QStringLiteral("teacher"), i.teacherName.isEmpty() ? i.teacherId : i.teacherName},
        {QStringLiteral("verdict"), i.verdict},
        {QStringLiteral("duration"), FaultPoint::clockText(i.durationMs)},
    };
}

// Setting the same value again stops here, which spares a rebuild and keeps a two-way binding from
// looping.
void ExamRecordStore::setFieldFilter(const QString &f)
{
    if (f == m_fieldFilter)
        return;
    m_fieldFilter = f;
    emit filterChanged();
    rebuild();
}

void ExamRecordStore::setStudentFilter(const QString &f)
{
    if (f == m_studentFilter)
        return;
    m_studentFilter = f;
    emit filterChanged();
    rebuild();
}

void ExamRecordStore::setVerdictFilter(const QString &f)
{
    if (f == m_verdictFilter)
        return;
    m_verdictFilter = f;
    emit filterChanged();
    rebuild();
}

bool ExamRecordStore::canDelete() const
{
    return !(m_viewer ? m_viewer() : Viewer{}).student;
}

bool ExamRecordStore::remove(qint64 id)
{
    // The order matters: the database is asked to delete only after both checks have passed.
    if (!canDelete() || !visible(id) || !m_db.remove(id)) {
        m_toasts.error(QStringLiteral("删除失败"));
        // Read again after a failure too, as the record may be gone already.
        refresh();
        return false;
    }
    m_toasts.success(QStringLiteral("删除成功"));
    refresh();
    return true;
}

QString ExamRecordStore::exportRecord(qint64 id)
{
    // The folder depends on the id alone, so exporting a record again replaces its two files.
    const QString folder = QDir(m_exportRoot).filePath(QStringLiteral("训练记录-%1").arg(id));
    // A record the viewer may not see gets the same answer as one that does not exist.
    const QString error = visible(id) ? ExamRecordExport::write(m_db, id, folder) : QStringLiteral("没有这条训练记录");
    if (!error.isEmpty()) {
        m_toasts.error(error, 5000, true);
        return {};
    }
    m_toasts.success(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(folder)), 5000, true);
    return folder;
}

} // namespace pelmora
