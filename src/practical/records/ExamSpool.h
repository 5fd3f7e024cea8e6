#pragma once

#include "practical/records/ExamRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pelmora {

// The running exam's rows, appended to a file next to the record database: the recorder adds rows
// as they come and writes them once a second in one system call, so a crash loses at most the last
// second while the live exam pays little more than a copy. The database takes the whole exam in
// one transaction when it ends, or at the next start after a crash; until then its readers merge
// the file's rows. The file holds "PLMRLIV1", the record id, then rows as
// [u32 size][u8 tag][i64 t][fields]; a row cut short by a crash is ignored.
class ExamSpool {
public:
    ExamSpool() = default;
    ~ExamSpool() { close(); }
    ExamSpool(const ExamSpool &) = delete;
    ExamSpool &operator=(const ExamSpool &) = delete;

    // The spool file of record id of the database at dbPath; the ids that have one.
    static QString pathFor(const QString &dbPath, qint64 id);
    static QList<qint64> idsOf(const QString &dbPath);

    enum class Result { Ok, DiskFull, Failed };
    // Makes the file for record id, replacing any older one.
    Result open(const QString &path, qint64 id);
    bool isOpen() const { return m_fd >= 0; }

    // Rows wait in memory until write().
    void add(const RecordedFrame &frame);
    void add(const TimelineLine &line);
    void add(const FaultPoint &fault);
    void add(const ServiceWait &wait);
    void setVerdict(const QString &verdict);
    Result write();

    // Closes the file and leaves it in place (its rows are not in the database).
    void close();
    // Closes and deletes the file: its rows are in the database.
    void discard();

    // The rows of a spool file as one batch (duration: the last row's time; verdict: the last one
    // set, else empty); false when the file is not a spool.
    static bool read(const QString &path, qint64 *id, RecordBatch *batch);

private:
    void begin(char tag, qint64 t, qsizetype bytes);
    template <typename T> void put(const T &value);
    void putText(const QString &text);

    QString m_path;
    int m_fd = -1;
    QByteArray m_unwritten;
};

} // namespace pelmora
