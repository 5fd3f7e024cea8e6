/*
 * Builds the database, store, recorder and replay of exam records and joins them by signals. The
 * exam session's running state and service answers drive the recorder; new records and account
 * changes refresh the store. The constructor leaves the database unopened, so openDatabase() has
 * to follow. The static functions describe an exam from the account, link and field as they are
 * when the recorder asks.
 */
#include "practical/records/ExamArchive.h"

#include "app/Toasts.h"
#include "link/DroneLinkStore.h"
#include "practical/ExamSession.h"
#include "practical/FieldLayer.h"
#include "practical/TrainingSession.h"
#include "practical/records/ExamRecorder.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamReplay.h"
#include "practical/records/ExamRecordStore.h"
#include "service/SessionStore.h"

#include <QJsonDocument>

namespace pelmora {

namespace {

constexpr int kNoticeMs = 8000;

// Fifteen significant digits keep a numeric id such as 1234567 whole; the default of six would
// give 1.23457e+06.
QString textOf(const QJsonValue &v) { return v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : v.toVariant().toString(); }

} // namespace

ExamArchive::ExamArchive(const Parts &p, const QString &dataFolder, const QString &exportRoot) : m_toasts(p.toasts)
{
    // Created first because the store, the recorder and the replay are all given it.
    m_db = std::make_unique<ExamRecordDb>(ExamRecordDb::fileIn(dataFolder), ExamRecordDb::Mode::ReadWrite,
                                          ExamRecordDb::Opening::Deferred);

    SessionStore &account = p.account;
    m_store = std::make_unique<ExamRecordStore>(
        *m_db, p.toasts,
        [&account] {
            // Looked up on each call, so the store sees the account that is signed in at that
            // time.
            return ExamRecordStore::Viewer{account.isStudent(), account.userIntro().id.toString()};
        },
        exportRoot);
    // The lambda captures these objects themselves rather than p, which may be gone by the time it
    // runs.
    DroneLinkStore &link = p.link;
    TrainingSession &training = p.training;
    FieldLayer &field = p.field;
    m_recorder = std::make_unique<ExamRecorder>(p.clock, p.link, p.progress, m_db.get(), [&account, &link, &training, &field] {
        return context(account, link, training.fieldRecord(), field);
    });
    m_replay = std::make_unique<ExamReplay>(p.clock, *m_db, p.field, *m_store);

    ExamRecorder *recorder = m_recorder.get();
    ExamSession &session = p.session;
    // With the recorder as context the connection ends when it is destroyed, so the bare pointer
    // is not used afterwards.
    QObject::connect(&session, &ExamSession::runningChanged, recorder, [&session, recorder] {
        if (session.isRunning())
            recorder->sessionBegan();
        else
            recorder->sessionEnded();
    });
    QObject::connect(&session, &ExamSession::recordServiceAnswered, recorder, &ExamRecorder::serviceAnswered);
    ExamRecordStore *store = m_store.get();
    QObject::connect(recorder, &ExamRecorder::recordsChanged, store, &ExamRecordStore::refresh);
    QObject::connect(&account, &SessionStore::userInfoChanged, store, &ExamRecordStore::refresh);
    Toasts *toasts = &p.toasts;
    QObject::connect(recorder, &ExamRecorder::warning, toasts,
                     [toasts](const QString &text) { toasts->warning(text, kNoticeMs, true); });
}

void ExamArchive::openDatabase()
{
    const bool open = m_db->open();
    // Checked apart from the result of open(), so both notices can appear. The store is refreshed
    // in either case.
    if (!m_db->movedAside().isEmpty())
        m_toasts.warning(QStringLiteral("训练记录数据库无法读取，已移至 %1 并新建").arg(m_db->movedAside()), kNoticeMs, true);
    if (!open)
        m_toasts.warning(QStringLiteral("训练记录数据库无法打开，本次不记录考试：%1").arg(m_db->error()), kNoticeMs, true);
    m_store->refresh();
}

ExamArchive::~ExamArchive()
{
    // The recorder writes its last rows before the database goes.
    m_replay.reset();
    // Goes before the store, which is connected to its recordsChanged signal.
    m_recorder.reset();
    m_store.reset();
}

ExamRecordInfo ExamArchive::context(const SessionStore &account, const DroneLinkStore &link, const QJsonObject &fieldRecord,
                                    const FieldLayer &field)
{
    ExamRecordInfo i;
    i.droneSn = link.webSocket().droneSn;
    const UserIntro me = account.userIntro();
    // A student's record names the student and gives the teacher by id only; for any other account
    // the user is the teacher and the student fields stay empty.
    if (account.isStudent()) {
        i.studentId = me.id.toString();
        i.studentName = me.name;
        i.teacherId = textOf(account.teacherId());
        // An id of 0 is stored as no teacher.
        if (i.teacherId == QLatin1String("0"))
            i.teacherId.clear();
    } else {
        i.teacherId = me.id.toString();
        i.teacherName = me.name;
    }
    i.fieldId = textOf(fieldRecord.value(QLatin1String("id")));
    i.fieldName = fieldRecord.value(QLatin1String("name")).toString();
    i.fieldJson = fieldJson(fieldRecord, field);
    return i;
}

QByteArray ExamArchive::fieldJson(const QJsonObject &record, const FieldLayer &field)
{
    QJsonObject o;
    // Taken from the record because the layer holds centres converted to GCJ-02, while JudgeField,
    // which uses the same key names, expects WGS-84.
    for (const char *key : {"circle1Lng", "circle1Lat", "circle2Lng", "circle2Lat"}) {
        const QJsonValue v = record.value(QLatin1String(key));
        // Accepts 113.5 as well as "113.5"; anything else leaves the key out instead of writing a
        // false 0.
        bool ok = v.isDouble();
        const double d = v.isString() ? v.toString().toDouble(&ok) : v.toDouble();
        if (ok)
            o.insert(QLatin1String(key), d);
    }
    // These come from the layer, so they are the standards applied at this moment.
    o.insert(QStringLiteral("radius"), field.radius());
    o.insert(QStringLiteral("hOffset"), field.hOffset());
    o.insert(QStringLiteral("midHOffset"), field.midHOffset());
    if (record.contains(QLatin1String("id")))
        o.insert(QStringLiteral("id"), record.value(QLatin1String("id")));
    if (record.contains(QLatin1String("name")))
        o.insert(QStringLiteral("name"), record.value(QLatin1String("name")));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace pelmora
