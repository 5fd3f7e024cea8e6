#pragma once

#include "practical/records/ExamRecord.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace pelmora {

class ExamRecordDb;
class Toasts;

// The kept exams for the training-record tab: newest first, filtered by field, student and verdict
// (an empty filter lets all through). A student sees only their own records; a teacher sees all
// and alone deletes, so a student cannot remove the record a teacher explains a failure with. Each entry: id, time ("yyyy-MM-dd HH:mm"), field, drone, student, teacher, verdict,
// duration ("mm:ss").
class ExamRecordStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(QStringList fieldOptions READ fieldOptions NOTIFY recordsChanged)
    Q_PROPERTY(QStringList studentOptions READ studentOptions NOTIFY recordsChanged)
    Q_PROPERTY(QStringList verdictOptions READ verdictOptions CONSTANT)
    Q_PROPERTY(QString fieldFilter READ fieldFilter WRITE setFieldFilter NOTIFY filterChanged)
    Q_PROPERTY(QString studentFilter READ studentFilter WRITE setStudentFilter NOTIFY filterChanged)
    Q_PROPERTY(QString verdictFilter READ verdictFilter WRITE setVerdictFilter NOTIFY filterChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY recordsChanged)
public:
    struct Viewer {
        bool student = false;
        QString id; // the student's id
    };
    using ViewerSource = std::function<Viewer()>;

    // Exports go to folders below exportRoot.
    ExamRecordStore(ExamRecordDb &db, Toasts &toasts, ViewerSource viewer, QString exportRoot, QObject *parent = nullptr);

    QVariantList records() const { return m_records; }
    QStringList fieldOptions() const { return m_fieldOptions; }
    QStringList studentOptions() const { return m_studentOptions; }
    QStringList verdictOptions() const;
    QString fieldFilter() const { return m_fieldFilter; }
    QString studentFilter() const { return m_studentFilter; }
    QString verdictFilter() const { return m_verdictFilter; }
    void setFieldFilter(const QString &f);
    void setStudentFilter(const QString &f);
    void setVerdictFilter(const QString &f);

    // Whether the signed-in account may see (and open, export) this record.
    bool visible(qint64 id);
    // Whether the signed-in account may delete records: teachers only.
    bool canDelete() const;
    // Reads the list again.
    Q_INVOKABLE void refresh();
    // Deletes a record when canDelete; a toast tells the outcome.
    Q_INVOKABLE bool remove(qint64 id);
    // Writes a visible record to "<exportRoot>/训练记录-<id>"; a toast tells where, or what failed.
    // Returns the folder, or "" on failure.
    Q_INVOKABLE QString exportRecord(qint64 id);

    // The list entry of a record.
    static QVariantMap entryOf(const ExamRecordInfo &i);
    static QString fieldText(const ExamRecordInfo &i);
    static QString studentText(const ExamRecordInfo &i);

signals:
    void recordsChanged();
    void filterChanged();

private:
    bool canSee(const ExamRecordInfo &i, const Viewer &v) const;
    void rebuild();

    ExamRecordDb &m_db;
    Toasts &m_toasts;
    ViewerSource m_viewer;
    QString m_exportRoot;
    QList<ExamRecordInfo> m_all; // the ones the viewer may see
    QVariantList m_records;
    QStringList m_fieldOptions;
    QStringList m_studentOptions;
    QString m_fieldFilter;
    QString m_studentFilter;
    QString m_verdictFilter;
    bool m_unreadableShown = false;
};

} // namespace pelmora
