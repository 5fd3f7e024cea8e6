#pragma once

#include "practical/records/ExamRecord.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QSqlError;

namespace pelmora {

// The SQLite file of kept exams (Qt Sql). The station opens it for writing: a file that is not a
// record database (corrupted, or another program's) is moved aside, never deleted, and a fresh one
// is made in its place, and exams a crash left in their spool files (ExamSpool) are stored. A
// running exam's rows are in its spool until it ends: the reads below merge them.
// pelmora-records opens it read-only and changes nothing.
class ExamRecordDb {
public:
    enum class Mode { ReadWrite, ReadOnly };
    enum class Write { Ok, DiskFull, Failed };
    // Deferred: the file is opened by open() or by the first call that needs it.
    enum class Opening { Now, Deferred };

    explicit ExamRecordDb(const QString &path, Mode mode = Mode::ReadWrite, Opening opening = Opening::Now);
    ~ExamRecordDb();
    ExamRecordDb(const ExamRecordDb &) = delete;
    ExamRecordDb &operator=(const ExamRecordDb &) = delete;

    // The database file in the station's data folder.
    static QString fileIn(const QString &dataFolder);

    // Opens the file unless that was tried before; whether it is open.
    bool open();
    bool isOpen() { return open(); }
    QString path() const { return m_path; }
    // Why the file could not be opened, or why the last operation failed.
    QString error() const { return m_error; }
    // Where an unreadable file was moved at opening; empty when none was.
    QString movedAside() const { return m_movedAside; }

    // A new record; its id, or 0 when it could not be written.
    qint64 create(const ExamRecordInfo &info, Write *result = nullptr);
    // Adds the batch's rows and replaces the duration and verdict, in one transaction.
    Write append(qint64 id, const RecordBatch &batch);
    // Removes the record and any spool file of it.
    bool remove(qint64 id);

    // Newest first; *ok false when the records cannot be read (error() says why).
    QList<ExamRecordInfo> list(bool *ok = nullptr);
    std::optional<ExamRecordInfo> info(qint64 id);
    // In recorded order; false when the rows cannot be read.
    bool timeline(qint64 id, QList<TimelineLine> *lines);
    bool faults(qint64 id, QList<FaultPoint> *points);
    bool frames(qint64 id, QList<RecordedFrame> *frames);
    // The record services' waits; none for exams kept before they were recorded.
    bool waits(qint64 id, QList<ServiceWait> *waits);

    // Caps the file at this many pages: later writes fail as on a full disk (for tests).
    void limitPages(int pages);

private:
    bool openFile(Mode mode);
    // Whether the open file is ours; makes the schema in an empty one.
    enum class Check { Ours, NotOurs, Unavailable };
    Check checkOrInit(bool mayWrite);
    bool moveAside();
    void closeConnection();
    Write fail(const QSqlError &e);
    // The record's row as stored, without its spool's duration and verdict.
    std::optional<ExamRecordInfo> storedInfo(qint64 id);
    bool hasStoredRows(qint64 id);
    // The rows of record id's spool while they are not in the database.
    std::optional<RecordBatch> spooled(qint64 id);
    static void mergeSpooled(ExamRecordInfo *info, const RecordBatch &spooled);
    // Stores what crashed exams left in their spool files.
    void storeSpools();

    struct Statements;
    // The recorder's inserts, prepared once.
    Statements &statements();

    QString m_path;
    QString m_connection;
    std::unique_ptr<Statements> m_statements;
    Mode m_mode;
    bool m_tried = false; // to open the file
    bool m_open = false;
    QString m_error;
    QString m_movedAside;
};

} // namespace pelmora
