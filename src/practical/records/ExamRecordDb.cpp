/*
 * Keeps exams in one SQLite file: a row per exam, with its timeline, faults, service waits and
 * packed frames tied to it by the exam id. The file is opened once per object, at construction or
 * by the first call that needs it, and a file that cannot be used is moved aside for a new one
 * when writing is allowed. An exam is first created, which yields its id, and then grows by
 * batches, each written in one transaction. Spool files beside the database hold rows that are not
 * stored yet: opening for writing stores them, and the readers merge one that is still there. The
 * methods share a single named connection and leave the message of a failure in m_error.
 */
#include "practical/records/ExamRecordDb.h"

#include "practical/records/ExamSpool.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cmath>
#include <span>

namespace pelmora {

namespace {

// "PLMR": marks the file as this station's record database.
constexpr qint64 kApplicationId = 0x504C4D52;
// Written to user_version on each opening for writing. Nothing here reads it back: older files are
// brought up to date by the IF NOT EXISTS statements alone.
constexpr int kSchemaVersion = 2;
// SQLite result codes (QSqlError::nativeErrorCode) that mean the file itself is bad.
const QStringList kCorruptCodes{QStringLiteral("11"), QStringLiteral("26")}; // CORRUPT, NOTADB
// Kept as text because nativeErrorCode() returns a string.
const QString kFullCode = QStringLiteral("13");                               // FULL

// Runs only on a new file, so a change here does not reach existing ones; those need statements
// that can be repeated, like kWaitSchema. No foreign keys tie the tables together, which is why
// remove() clears each of them itself.
const char *const kSchema[] = {
    "CREATE TABLE exam(id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER NOT NULL,"
    " duration_ms INTEGER NOT NULL DEFAULT 0, drone_sn TEXT, teacher_id TEXT, teacher_name TEXT, student_id TEXT,"
    " student_name TEXT, field_id TEXT, field_name TEXT, field_json TEXT, verdict TEXT NOT NULL)",
    "CREATE TABLE timeline(exam_id INTEGER NOT NULL, t INTEGER NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL)",
    // A missing number (NaN) is stored as NULL.
    "CREATE TABLE fault(exam_id INTEGER NOT NULL, t INTEGER NOT NULL, lng REAL, lat REAL, height REAL,"
    " text TEXT NOT NULL)",
    // The frames of one write in one row (see packFrames): a row per frame costs too much.
    "CREATE TABLE frame(exam_id INTEGER NOT NULL, t INTEGER NOT NULL, frames TEXT)",
    "CREATE INDEX timeline_exam ON timeline(exam_id)",
    "CREATE INDEX fault_exam ON fault(exam_id)",
    "CREATE INDEX frame_exam ON frame(exam_id)",
};

// Added in version 2, also to older files when opened for writing: the record services' waits.
const char *const kWaitSchema[] = {
    "CREATE TABLE IF NOT EXISTS service_wait(exam_id INTEGER NOT NULL, t INTEGER NOT NULL, service TEXT NOT NULL,"
    " wait_ms INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS service_wait_exam ON service_wait(exam_id)",
};

// infoOf reads these columns by position, so the order here and the indices 0 to 11 there have to
// change together.
const char *const kInfoColumns = "id, started_at, duration_ms, drone_sn, teacher_id, teacher_name, student_id,"
                                 " student_name, field_id, field_name, field_json, verdict";

// Frames as "<t>,<length>:<text>" one after another; any text survives.
QString packFrames(const QList<RecordedFrame> &frames)
{
    // A frame "abc" at 1500 becomes "1500,3:abc". Because the length is stated, commas and colons
    // inside a frame need no escaping. It counts UTF-16 units, as QString::size() does, not bytes.
    QString out;
    for (const RecordedFrame &f : frames) {
        out += QString::number(f.t);
        out += QLatin1Char(',');
        out += QString::number(f.frame.size());
        out += QLatin1Char(':');
        out += f.frame;
    }
    return out;
}

// Appends to frames as it goes, so on false the list may already hold the frames before the
// damaged spot; the caller has to discard them.
bool unpackFrames(QStringView packed, QList<RecordedFrame> *frames)
{
    qsizetype at = 0;
    while (at < packed.size()) {
        const qsizetype comma = packed.indexOf(QLatin1Char(','), at);
        // The colon is searched from the comma on, so "1500,3:abc" gives t from the part before
        // the comma and the length from between the two. If either separator is missing, its
        // number is never parsed and the ok flag stays false.
        const qsizetype colon = comma < 0 ? -1 : packed.indexOf(QLatin1Char(':'), comma);
        bool okT = false, okLength = false;
        const qint64 t = comma < 0 ? 0 : packed.mid(at, comma - at).toLongLong(&okT);
        const qsizetype length = colon < 0 ? 0 : packed.mid(comma + 1, colon - comma - 1).toLongLong(&okLength);
        // A length reaching past the end means a truncated or damaged row. One that ends exactly
        // at the end is the last frame.
        if (!okT || !okLength || length < 0 || colon + 1 + length > packed.size())
            return false;
        frames->append({t, packed.mid(colon + 1, length).toString()});
        // The next frame starts right behind this text. The position always moves forward, as the
        // colon lies beyond at and length is not negative.
        at = colon + 1 + length;
    }
    return true;
}

// Write-ahead log, synced at checkpoints: a commit survives a crash of the station (not
// necessarily of the machine) without waiting for the disk every second.
void useWal(QSqlQuery &q)
{
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

// The query must stand on a row selected with kInfoColumns. Columns that are NULL come out as
// empty strings.
ExamRecordInfo infoOf(const QSqlQuery &q)
{
    ExamRecordInfo i;
    i.id = q.value(0).toLongLong();
    i.startedAt = q.value(1).toLongLong();
    i.durationMs = q.value(2).toLongLong();
    i.droneSn = q.value(3).toString();
    i.teacherId = q.value(4).toString();
    i.teacherName = q.value(5).toString();
    i.studentId = q.value(6).toString();
    i.studentName = q.value(7).toString();
    i.fieldId = q.value(8).toString();
    i.fieldName = q.value(9).toString();
    i.fieldJson = q.value(10).toString().toUtf8();
    i.verdict = q.value(11).toString();
    return i;
}

} // namespace

// The statements of append(), prepared once and reused for each batch. They hold on to the
// connection, so they have to be destroyed before it is removed.
struct ExamRecordDb::Statements {
    explicit Statements(const QSqlDatabase &db) : frame(db), line(db), fault(db), wait(db), exam(db)
    {
        wait.prepare(QStringLiteral("INSERT INTO service_wait(exam_id, t, service, wait_ms) VALUES(?, ?, ?, ?)"));
        frame.prepare(QStringLiteral("INSERT INTO frame(exam_id, t, frames) VALUES(?, ?, ?)"));
        line.prepare(QStringLiteral("INSERT INTO timeline(exam_id, t, kind, text) VALUES(?, ?, ?, ?)"));
        fault.prepare(QStringLiteral("INSERT INTO fault(exam_id, t, lng, lat, height, text) VALUES(?, ?, ?, ?, ?, ?)"));
        exam.prepare(QStringLiteral("UPDATE exam SET duration_ms = ?, verdict = ? WHERE id = ?"));
    }
    QSqlQuery frame, line, fault, wait, exam;
};

// Prepared on first use, which must come after a successful open(), since preparing needs the
// tables. The false argument fetches the connection without opening it.
ExamRecordDb::Statements &ExamRecordDb::statements()
{
    if (!m_statements)
        m_statements = std::make_unique<Statements>(QSqlDatabase::database(m_connection, false));
    return *m_statements;
}

ExamRecordDb::ExamRecordDb(const QString &path, Mode mode, Opening opening) : m_path(path), m_mode(mode)
{
    static std::atomic<int> serial{0};
    // Qt keeps connections in a process-wide registry by name, so each object needs a name of its
    // own; the counter is atomic because objects may be made on different threads.
    m_connection = QStringLiteral("pelmora-records-%1").arg(++serial);
    if (opening == Opening::Now)
        open();
}

// Tries once and afterwards repeats the first outcome, so a failed opening is not attempted again
// on each call.
bool ExamRecordDb::open()
{
    if (m_tried)
        return m_open;
    // Set before the work starts because openFile() leads back here: storing the spools calls
    // storedInfo() and append(), which call open() themselves.
    m_tried = true;
    // An unreadable file is moved out of the way: then start afresh.
    if (!openFile(m_mode) && m_mode == Mode::ReadWrite && !m_movedAside.isEmpty())
        openFile(m_mode);
    return m_open;
}

ExamRecordDb::~ExamRecordDb() { closeConnection(); }

QString ExamRecordDb::fileIn(const QString &dataFolder) { return dataFolder + QStringLiteral("/exam-records.sqlite"); }

// The order matters: first the prepared queries go, then the local QSqlDatabase handle at the end
// of its block, and only then the connection, since Qt warns about removing one that is still in
// use. m_tried stays set, so the connection is not reopened by a later call.
void ExamRecordDb::closeConnection()
{
    m_statements.reset();
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

bool ExamRecordDb::openFile(Mode mode)
{
    closeConnection();
    const bool mayWrite = mode == Mode::ReadWrite;
    // Checked beforehand so that a missing file gets its own message instead of SQLite's general
    // one.
    if (!mayWrite && !QFileInfo::exists(m_path)) {
        m_error = QStringLiteral("没有训练记录数据库：%1").arg(m_path);
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        // Another connection holding a lock is waited for up to 2000 ms before a statement fails
        // as busy.
        db.setConnectOptions(mayWrite ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            m_error = db.lastError().text();
            return false;
        }
    }
    switch (checkOrInit(mayWrite)) {
    case Check::Ours:
        // Has to be true before storeSpools(), whose calls to open() return this value.
        m_open = true;
        if (mayWrite)
            storeSpools();
        return true;
    case Check::Unavailable:
        return false;
    case Check::NotOurs:
        // The file is closed before it is renamed, as Windows does not let an open database file
        // be moved.
        closeConnection();
        if (mayWrite)
            moveAside();
        else
            m_error = QStringLiteral("%1 不是训练记录数据库，或已损坏").arg(m_path);
        return false;
    }
    return false;
}

// Ours means ready for use. NotOurs means the file is damaged or belongs to something else, which
// leads to moving it aside when writing is allowed. Unavailable covers what says nothing about the
// content, such as a lock, and leaves the file in place.
ExamRecordDb::Check ExamRecordDb::checkOrInit(bool mayWrite)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    const auto failed = [&](const QSqlError &e) {
        m_error = e.text();
        return kCorruptCodes.contains(e.nativeErrorCode()) ? Check::NotOurs : Check::Unavailable;
    };
    // The header and the schema are read, not every page: a full check grows with the records kept
    // (seconds at every start for a school's year of exams). Damage further in fails the reads of
    // the records it touches, with a message.
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next())
        return failed(q.lastError());
    const qint64 appId = q.value(0).toLongLong();
    // Counts the tables and indexes, which makes SQLite read the schema; zero tells a new file
    // from one with content.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
        return failed(q.lastError());
    const bool empty = q.value(0).toLongLong() == 0;
    if (appId == kApplicationId) {
        if (mayWrite) {
            // Safe to repeat on every opening, because the statements create only what does not
            // exist yet.
            for (const char *statement : kWaitSchema)
                q.exec(QString::fromLatin1(statement));
            q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
            useWal(q);
        }
        return Check::Ours;
    }
    // Only a file with no tables and an application id of 0, as SQLite creates it, may be
    // initialised. Anything else holds someone's data and is not written to.
    if (!empty || appId != 0)
        return Check::NotOurs;
    if (!mayWrite) {
        m_error = QStringLiteral("训练记录数据库是空的：%1").arg(m_path);
        return Check::Unavailable;
    }
    // A new file: the schema, marked as ours, in one transaction.
    db.transaction();
    for (const auto &schema : {std::span<const char *const>(kSchema), std::span<const char *const>(kWaitSchema)}) {
        for (const char *statement : schema) {
            if (!q.exec(QString::fromLatin1(statement))) {
                m_error = q.lastError().text();
                db.rollback();
                return Check::Unavailable;
            }
        }
    }
    // The id lives in the database header and is committed together with the tables, so an
    // interrupted start leaves an empty file that is initialised again next time, not a marked one
    // without tables.
    q.exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
    q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    if (!db.commit()) {
        m_error = db.lastError().text();
        return Check::Unavailable;
    }
    // Comes after the commit because SQLite cannot switch to WAL inside a transaction.
    useWal(q);
    return Check::Ours;
}

bool ExamRecordDb::moveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".broken-") + stamp;
    // If a file was already moved aside within the same second, the name gets a counter:
    // ".broken-<stamp>-2", then "-3", until one is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".broken-%1-%2").arg(stamp).arg(n);
    // The database itself goes first: if that fails, its side files stay with it, and m_movedAside
    // stays empty, so open() does not try again.
    if (!QFile::rename(m_path, target)) {
        m_error = QStringLiteral("训练记录数据库无法读取，也无法移开：%1").arg(m_path);
        return false;
    }
    // The journal files and the spools of its records belong to the moved file.
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString side = m_path + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, target + QLatin1String(suffix));
    }
    // The new database counts its ids from 1 again, so a spool left behind could be taken for that
    // of a new exam with the same id.
    for (const qint64 id : ExamSpool::idsOf(m_path))
        QFile::rename(ExamSpool::pathFor(m_path, id), ExamSpool::pathFor(target, id));
    m_movedAside = target;
    return true;
}

// Keeps the message and tells a full disk from other failures, so that the caller can react to it
// differently.
ExamRecordDb::Write ExamRecordDb::fail(const QSqlError &e)
{
    m_error = e.text();
    return e.nativeErrorCode() == kFullCode ? Write::DiskFull : Write::Failed;
}

// Returns the new id, or 0 on failure; SQLite's AUTOINCREMENT starts at 1, so 0 is never a record.
// result may be null.
qint64 ExamRecordDb::create(const ExamRecordInfo &i, Write *result)
{
    Write dummy;
    Write &r = result ? *result : dummy;
    // Set first so that the early return for a database that did not open already reports a
    // failure.
    r = Write::Failed;
    if (!open())
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO exam(started_at, duration_ms, drone_sn, teacher_id, teacher_name, student_id,"
                             " student_name, field_id, field_name, field_json, verdict)"
                             " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values follow the column list of the INSERT by position, so both have to be changed
    // together. The id is left out because SQLite assigns it.
    for (const QVariant &v : {QVariant(i.startedAt), QVariant(i.durationMs), QVariant(i.droneSn), QVariant(i.teacherId),
                              QVariant(i.teacherName), QVariant(i.studentId), QVariant(i.studentName),
                              QVariant(i.fieldId), QVariant(i.fieldName), QVariant(QString::fromUtf8(i.fieldJson)),
                              QVariant(i.verdict)})
        q.addBindValue(v);
    if (!q.exec()) {
        r = fail(q.lastError());
        return 0;
    }
    r = Write::Ok;
    return q.lastInsertId().toLongLong();
}

// Writes the whole batch or nothing. The rows are added to those already there, while duration and
// verdict replace the exam's former values, so each batch must carry both as they stand now.
ExamRecordDb::Write ExamRecordDb::append(qint64 id, const RecordBatch &b)
{
    if (!open())
        return Write::Failed;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Statements &st = statements();
    if (!db.transaction())
        return fail(db.lastError());
    QSqlQuery *failed = nullptr;
    // Binds the values in order and remembers the query that failed. The loops below test that
    // pointer, so nothing more is run after the first error and the message can be taken from the
    // right query.
    const auto run = [&failed](QSqlQuery &q, std::initializer_list<QVariant> values) {
        int n = 0;
        for (const QVariant &v : values)
            q.bindValue(n++, v);
        if (!q.exec())
            failed = &q;
        return !failed;
    };
    // Turns NaN and infinities into NULL; faults() reads them back as NaN.
    const auto number = [](double d) { return std::isfinite(d) ? QVariant(d) : QVariant(); };
    // A row holds up to a minute of frames at 20 Hz, so no row grows without bound.
    constexpr qsizetype kFramesPerRow = 1200;
    // 2500 frames become three rows of 1200, 1200 and 100. Each row carries the time of its first
    // frame.
    for (qsizetype n = 0; !failed && n < b.frames.size(); n += kFramesPerRow)
        run(st.frame, {id, b.frames[n].t, packFrames(b.frames.mid(n, kFramesPerRow))});
    for (qsizetype n = 0; !failed && n < b.lines.size(); ++n)
        run(st.line, {id, b.lines[n].t, b.lines[n].kind, b.lines[n].text});
    for (qsizetype n = 0; !failed && n < b.faults.size(); ++n) {
        const FaultPoint &f = b.faults[n];
        run(st.fault, {id, f.t, number(f.lng), number(f.lat), number(f.height), f.text});
    }
    for (qsizetype n = 0; !failed && n < b.waits.size(); ++n)
        run(st.wait, {id, b.waits[n].t, b.waits[n].service, b.waits[n].waitMs});
    if (!failed)
        run(st.exam, {b.durationMs, b.verdict, id});
    if (failed) {
        // Copied before the rollback, so that what is reported belongs to the failed statement.
        const QSqlError e = failed->lastError();
        db.rollback();
        return fail(e);
    }
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        // SQLite can leave the transaction open when a commit fails, for example while the
        // database is busy; without the rollback the next batch could not begin one.
        db.rollback();
        return fail(e);
    }
    return Write::Ok;
}

// Deletes the exam with all its rows in one transaction. False means a failure or that no exam has
// this id.
bool ExamRecordDb::remove(qint64 id)
{
    if (!open())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    QSqlQuery q(db);
    for (const char *table : {"frame", "timeline", "fault", "service_wait"}) {
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE exam_id = ?").arg(QLatin1String(table)));
        q.addBindValue(id);
        if (!q.exec()) {
            m_error = q.lastError().text();
            db.rollback();
            return false;
        }
    }
    q.prepare(QStringLiteral("DELETE FROM exam WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !db.commit()) {
        m_error = q.lastError().text();
        db.rollback();
        return false;
    }
    // Only after the commit: if the deletion fails, the exam remains and still needs its spooled
    // rows.
    QFile::remove(ExamSpool::pathFor(m_path, id));
    // q ran the deletion from exam last, so this counts that row and not those of the other
    // tables.
    return q.numRowsAffected() > 0;
}

// ok tells an empty archive from a failed read, as both can return an empty list. If reading stops
// midway, the rows so far are returned with ok false.
QList<ExamRecordInfo> ExamRecordDb::list(bool *ok)
{
    bool unused = false;
    bool &read = ok ? *ok : unused;
    read = false;
    QList<ExamRecordInfo> out;
    if (!open())
        return out;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM exam ORDER BY started_at DESC, id DESC").arg(QLatin1String(kInfoColumns)))) {
        m_error = q.lastError().text();
        return out;
    }
    while (q.next())
        out.append(infoOf(q));
    // next() returns false both at the end and on an error, so the error has to be asked for
    // separately.
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return out;
    }
    read = true;
    // Goes by the spool files present, so an exam without one costs no file access or further
    // query.
    for (const qint64 id : ExamSpool::idsOf(m_path))
        for (ExamRecordInfo &i : out)
            if (i.id == id)
                if (const auto rows = spooled(id))
                    mergeSpooled(&i, *rows);
    return out;
}

// The record as a user should see it, with duration and verdict from a spool that is not stored
// yet.
std::optional<ExamRecordInfo> ExamRecordDb::info(qint64 id)
{
    std::optional<ExamRecordInfo> i = storedInfo(id);
    if (i)
        if (const auto rows = spooled(id))
            mergeSpooled(&*i, *rows);
    return i;
}

// The row alone, without its spool. storeSpools() needs it in this form, as it does the merging
// itself.
std::optional<ExamRecordInfo> ExamRecordDb::storedInfo(qint64 id)
{
    if (!open())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT %1 FROM exam WHERE id = ?").arg(QLatin1String(kInfoColumns)));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    return infoOf(q);
}

// The list is replaced only once the query has succeeded; before that, a failure leaves it
// untouched.
bool ExamRecordDb::timeline(qint64 id, QList<TimelineLine> *lines)
{
    if (!open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // Ordering by rowid keeps the order of writing, also among lines with the same t.
    q.prepare(QStringLiteral("SELECT t, kind, text FROM timeline WHERE exam_id = ? ORDER BY rowid"));
    q.addBindValue(id);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    lines->clear();
    while (q.next())
        lines->append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    // Cannot double any line: spooled() returns nothing once the exam has timeline rows in the
    // database.
    if (const auto rows = spooled(id))
        lines->append(rows->lines);
    return true;
}

bool ExamRecordDb::faults(qint64 id, QList<FaultPoint> *points)
{
    if (!open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT t, lng, lat, height, text FROM fault WHERE exam_id = ? ORDER BY rowid"));
    q.addBindValue(id);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    points->clear();
    const auto number = [&q](int n) { return q.value(n).isNull() ? qQNaN() : q.value(n).toDouble(); };
    while (q.next())
        points->append({q.value(0).toLongLong(), number(1), number(2), number(3), q.value(4).toString()});
    if (const auto rows = spooled(id))
        points->append(rows->faults);
    return true;
}

bool ExamRecordDb::waits(qint64 id, QList<ServiceWait> *waits)
{
    if (!open())
        return false;
    waits->clear();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // A file of version 1 opened read-only has no such table: its exams have no waits.
    if (!q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'service_wait'")))
        return false;
    if (q.next()) {
        q.prepare(QStringLiteral("SELECT t, service, wait_ms FROM service_wait WHERE exam_id = ? ORDER BY rowid"));
        q.addBindValue(id);
        if (!q.exec()) {
            m_error = q.lastError().text();
            return false;
        }
        while (q.next())
            waits->append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()});
    }
    if (const auto rows = spooled(id))
        waits->append(rows->waits);
    return true;
}

// Unpacks the rows in the order written into one list, followed by the spooled frames.
bool ExamRecordDb::frames(qint64 id, QList<RecordedFrame> *frames)
{
    if (!open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT frames FROM frame WHERE exam_id = ? ORDER BY rowid"));
    q.addBindValue(id);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    frames->clear();
    while (q.next()) {
        const QVariant packed = q.value(0);
        // One unreadable row rejects the whole exam, since a replay with a hole in it would look
        // complete.
        if (packed.isNull() || packed.typeId() != QMetaType::QString || !unpackFrames(packed.toString(), frames)) {
            m_error = QStringLiteral("记录 %1 的飞行数据无法读取").arg(id);
            frames->clear();
            return false;
        }
    }
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return false;
    }
    if (const auto rows = spooled(id))
        frames->append(rows->frames);
    return true;
}

bool ExamRecordDb::hasStoredRows(qint64 id)
{
    // Every kept exam has at least one timeline row once stored.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The rows of a batch are committed together, so a timeline row stands for the frames, faults
    // and waits written with it.
    q.prepare(QStringLiteral("SELECT 1 FROM timeline WHERE exam_id = ? LIMIT 1"));
    q.addBindValue(id);
    return !q.exec() || q.next();
}

// The rows of an exam that are still only in its spool, or nothing when there is no spool, it
// cannot be read or its rows are stored already.
std::optional<RecordBatch> ExamRecordDb::spooled(qint64 id)
{
    const QString path = ExamSpool::pathFor(m_path, id);
    // A spool left beside stored rows (a crash between the commit and its removal) is not merged again.
    if (!open() || !QFileInfo::exists(path) || hasStoredRows(id))
        return std::nullopt;
    qint64 spoolId = 0;
    RecordBatch rows;
    // The id inside the file has to match the one in its name, so a spool that was copied or
    // renamed is not added to another exam.
    if (!ExamSpool::read(path, &spoolId, &rows) || spoolId != id)
        return std::nullopt;
    return rows;
}

// The longer duration wins: 60000 stored and 95000 spooled give 95000. An empty verdict in the
// spool leaves the stored one.
void ExamRecordDb::mergeSpooled(ExamRecordInfo *info, const RecordBatch &rows)
{
    info->durationMs = std::max(info->durationMs, rows.durationMs);
    if (!rows.verdict.isEmpty())
        info->verdict = rows.verdict;
}

// Runs at each opening for writing and moves what the spools hold into the database.
void ExamRecordDb::storeSpools()
{
    for (const qint64 id : ExamSpool::idsOf(m_path)) {
        const QString path = ExamSpool::pathFor(m_path, id);
        qint64 spoolId = 0;
        RecordBatch rows;
        std::optional<ExamRecordInfo> record;
        if (!ExamSpool::read(path, &spoolId, &rows) || spoolId != id || !(record = storedInfo(id)))
            continue; // not a spool of a record here: the file stays
        if (hasStoredRows(id)) {
            QFile::remove(path); // already stored
            continue;
        }
        mergeSpooled(&*record, rows);
        // append() overwrites duration and verdict, so the batch gets the merged values; an empty
        // verdict in the spool would otherwise erase the stored one.
        rows.durationMs = record->durationMs;
        rows.verdict = record->verdict;
        // The spool goes only once its rows are committed. After a failure it stays, is merged by
        // the readers and is tried again at the next opening.
        if (append(id, rows) == Write::Ok)
            QFile::remove(path);
    }
}

// Caps the size of the database for this connection. A write that needs more pages fails with
// SQLite's FULL code, which fail() reports as DiskFull. The limit is not stored in the file, and
// SQLite does not set it below the current size.
void ExamRecordDb::limitPages(int pages)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
}

} // namespace pelmora
