// Kept exams: a live exam in virtual time becomes a record whose exported files pelmora-judge's
// pipeline judges to the same timeline and verdict; fault points carry the last telemetry position;
// the database survives a restart, is moved aside when it is not ours, stops storing on a full disk;
// the list's filters and who sees what; the replay at a time.
#include "ExamWorld.h"
#include "app/Toasts.h"
#include "link/LinkDecoder.h"
#include "practical/records/ExamRecorder.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamRecordExport.h"
#include "practical/records/ExamPlots.h"
#include "practical/records/ExamReplay.h"
#include "practical/records/ExamRecordStore.h"
#include "practical/records/ExamSpool.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace examtest;

namespace {

const QString kPass = QStringLiteral("考试通过");
const QString kFail = QStringLiteral("考试未通过");

QByteArray fieldJsonOf(const JudgeField &f)
{
    return QJsonDocument(QJsonObject{{"circle1Lng", f.circle1Lng}, {"circle1Lat", f.circle1Lat},
                                     {"circle2Lng", f.circle2Lng}, {"circle2Lat", f.circle2Lat},
                                     {"radius", f.radius}, {"hOffset", f.hOffset}, {"midHOffset", f.midHOffset},
                                     {"id", 1}, {"name", "东场"}})
        .toJson();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exam world with a recorder on a database in a temporary folder.
struct RecordWorld : ExamWorld {
    QString path;
    std::unique_ptr<ExamRecordDb> db;
    std::unique_ptr<ExamRecorder> recorder;
    ExamRecordInfo context;
    qint64 serviceWaitMs = 0; // how long the record services take to reply
    TimerHandle serviceReply;

    explicit RecordWorld(const QString &dbPath, qint64 waitMs = 0) : ExamWorld(5, true, false), path(dbPath), serviceWaitMs(waitMs)
    {
        context.droneSn = QStringLiteral("PLM24A0001");
        context.studentId = QStringLiteral("21");
        context.studentName = QStringLiteral("李雷");
        context.teacherId = QStringLiteral("7");
        context.fieldId = QStringLiteral("1");
        context.fieldName = QStringLiteral("东场");
        context.fieldJson = fieldJsonOf(judgeField());
        db = std::make_unique<ExamRecordDb>(path);
        recorder = std::make_unique<ExamRecorder>(clock, link, progress, db.get(), [this] { return context; });
        recorder->setWallClock([] { return qint64(1765000000000); });
        recorder->sessionBegan();
        newExam();
        // The record services reply after serviceWaitMs, told to the recorder as ExamSession does.
        exam->setRecordService([this](const QString &service, std::function<void(bool)> reply) {
            const qint64 asked = clock.now();
            const auto answer = [this, service, asked, reply] {
                recorder->serviceAnswered(service, clock.now() - asked);
                reply(true);
            };
            if (serviceWaitMs == 0)
                answer();
            else
                serviceReply = clock.after(serviceWaitMs, answer);
        });
    }

    void wellFlown()
    {
        hold(0, -10, 0, 0, 3000); // waiting on the ground: only the last moments are kept
        takeOffIntoSpin();
        hold(0, 0, 2, 0, serviceWaitMs); // the exam starts once the record service replied
        spin();
        figureEight();
        hold(0, -10, 0, 0, 3000); // landed outside the circles: back to idle
    }
    void faulty()
    {
        hold(0, -3, 0, 0, 200);
        hold(0, -3, 2, 0, 60500 + serviceWaitMs); // the bucket times out
        hold(0, 0, 2, 0, 500);
        hold(0, 0, 2, 0, 60500); // the spin times out
        spin();
        figureEight(1, 4); // too fast
        hold(0, -10, 0, 0, 3000);
    }
};

// Exports the record and judges the files; withoutWaits drops the services' waits (an older file).
QStringList judgeExport(ExamRecordDb &db, qint64 id, const QString &folder, bool withoutWaits = false)
{
    const QString error = ExamRecordExport::write(db, id, folder);
    if (!error.isEmpty())
        return {QStringLiteral("export failed: ") + error};
    JudgeField field;
    QList<RecordedFrame> frames;
    QList<ServiceWait> waits;
    QString parseError;
    if (!FlightJudge::parseField(readAll(folder + "/field.json"), &field, &parseError)
        || !FlightJudge::parseFlight(readAll(folder + "/flight.jsonl"), &frames, &parseError, &waits))
        return {QStringLiteral("parse failed: ") + parseError};
    return FlightJudge::judge(field, frames, withoutWaits ? QList<ServiceWait>{} : waits);
}

QStringList shown(ExamRecordDb &db, qint64 id)
{
    QList<TimelineLine> lines;
    db.timeline(id, &lines);
    QStringList out;
    for (const TimelineLine &l : lines)
        out << l.toString();
    out << QStringLiteral("verdict: ") + db.info(id)->verdict;
    return out;
}

} // namespace

class TstExamRecords : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;
    // A database path in a folder of its own.
    QString freshPath()
    {
        const QString folder = m_dir.filePath(QStringLiteral("db%1").arg(++m_n));
        QDir().mkpath(folder);
        return folder + QStringLiteral("/exam-records.sqlite");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
    }

    // With record services that reply at once or after a while (as a real service would), the kept
    // exam re-judges to its own timeline; without the kept waits it would not.
    void liveExamEqualsTheJudge_data()
    {
        QTest::addColumn<bool>("faulty");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<qint64>("waitMs");
        QTest::newRow("well flown") << false << kPass << qint64(0);
        QTest::newRow("faulty") << true << kFail << qint64(0);
        QTest::newRow("well flown, slow service") << false << kPass << qint64(520);
        QTest::newRow("faulty, slow service") << true << kFail << qint64(520);
    }
    void liveExamEqualsTheJudge()
    {
        QFETCH(bool, faulty);
        QFETCH(QString, verdict);
        QFETCH(qint64, waitMs);
        RecordWorld w(freshPath(), waitMs);
        faulty ? w.faulty() : w.wellFlown();
        QVERIFY(!w.recorder->inExam());
        const QList<ExamRecordInfo> records = w.db->list();
        QCOMPARE(records.size(), 1);
        const ExamRecordInfo info = records.first();
        QCOMPARE(info.verdict, verdict);
        QCOMPARE(info.droneSn, QStringLiteral("PLM24A0001"));
        QCOMPARE(info.studentName, QStringLiteral("李雷"));
        const QStringList recorded = shown(*w.db, info.id);
        QCOMPARE(recorded.last(), QStringLiteral("verdict: ") + verdict);
        QCOMPARE(recorded.first(), QStringLiteral("0 stage 空闲中"));
        QCOMPARE(judgeExport(*w.db, info.id, m_dir.filePath(QStringLiteral("export%1").arg(m_n))), recorded);
        QList<ServiceWait> waits;
        QVERIFY(w.db->waits(info.id, &waits));
        QCOMPARE(waits.size(), 2); // createFlightRecord, endFlightRecord
        QCOMPARE(waits.first().service, QStringLiteral("createFlightRecord"));
        QCOMPARE(waits.first().waitMs, waitMs);
        if (waitMs > 0)
            QVERIFY(judgeExport(*w.db, info.id, m_dir.filePath(QStringLiteral("bare%1").arg(m_n)), true) != recorded);
        // The kept frames begin at most the pre-roll before the take-off.
        QList<RecordedFrame> frames;
        QVERIFY(w.db->frames(info.id, &frames));
        QCOMPARE(frames.first().t, 0);
        QVERIFY(info.durationMs < w.clock.now() - 3000 + ExamRecorder::kPreRollMs + 3000);
    }

    // A database from before the waits were kept (schema version 1, no wait table) still lists,
    // exports a flight file without wait lines and judges to its own timeline, read-only or not.
    void olderDatabaseJudgesAsBefore()
    {
        const QString path = freshPath();
        {
            RecordWorld w(path);
            w.wellFlown();
        }
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(path);
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec(QStringLiteral("DROP TABLE service_wait")));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=1")));
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        for (const auto mode : {ExamRecordDb::Mode::ReadOnly, ExamRecordDb::Mode::ReadWrite}) {
            ExamRecordDb db(path, mode);
            QVERIFY2(db.isOpen(), qPrintable(db.error()));
            const qint64 id = db.list().first().id;
            QList<ServiceWait> waits{{1, "x", 1}};
            QVERIFY(db.waits(id, &waits));
            QVERIFY(waits.isEmpty());
            const QString folder = m_dir.filePath(QStringLiteral("old%1").arg(int(mode)));
            QCOMPARE(judgeExport(db, id, folder), shown(db, id));
            QVERIFY(!readAll(folder + "/flight.jsonl").contains("\"service\""));
        }
    }

    // The command-line tools on the same database: `pelmora-records show` prints what
    // `pelmora-judge` prints for the files `pelmora-records export` wrote.
    void toolsShowWhatTheJudgePrints()
    {
        const QString records = qEnvironmentVariable("PELMORA_RECORDS");
        const QString judge = qEnvironmentVariable("PELMORA_JUDGE");
        if (records.isEmpty() || judge.isEmpty())
            QSKIP("PELMORA_RECORDS and PELMORA_JUDGE are not set");
        RecordWorld w(freshPath());
        w.faulty();
        const QString id = QString::number(w.db->list().first().id);
        const QString folder = m_dir.filePath("cli-export");
        const auto run = [](const QString &program, const QStringList &args, int *code) {
            QProcess p;
            p.start(program, args);
            *code = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
            return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        };
        int code = 0;
        const QStringList listed = run(records, {"--db", w.path, "list"}, &code);
        QCOMPARE(code, 0);
        QCOMPARE(listed.size(), 1);
        QVERIFY(listed.first().startsWith(id + '\t'));
        QVERIFY(listed.first().endsWith(kFail));
        const QStringList shownLines = run(records, {"--db", w.path, "show", id}, &code);
        QCOMPARE(code, 0);
        run(records, {"--db", w.path, "export", id, folder}, &code);
        QCOMPARE(code, 0);
        QCOMPARE(run(judge, {"--field", folder + "/field.json", folder + "/flight.jsonl"}, &code), shownLines);
        QCOMPARE(code, 0);
        run(records, {"--db", w.path, "show", "999"}, &code);
        QCOMPARE(code, 2);
        run(records, {"--db", m_dir.filePath("none.sqlite"), "list"}, &code);
        QCOMPARE(code, 2);
    }

    // Two exams in one opening of the screen give two records.
    void twoExamsInOneSession()
    {
        RecordWorld w(freshPath());
        w.wellFlown();
        w.faulty();
        const QList<ExamRecordInfo> records = w.db->list();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].verdict, kFail);
        QCOMPARE(records[1].verdict, kPass);
        QCOMPARE(judgeExport(*w.db, records[0].id, m_dir.filePath("second")), shown(*w.db, records[0].id));
    }

    void faultPointsAtTheLastPosition()
    {
        RecordWorld w(freshPath());
        w.faulty();
        const qint64 id = w.db->list().first().id;
        QList<FaultPoint> faults;
        QVERIFY(w.db->faults(id, &faults));
        QList<RecordedFrame> frames;
        QVERIFY(w.db->frames(id, &frames));
        QCOMPARE(faults.size(), 3);
        QCOMPARE(w.recorder->faults().size(), 3);
        for (const FaultPoint &f : faults) {
            QVERIFY(f.text.startsWith(QStringLiteral("操作失败")));
            std::optional<Position> last;
            for (const RecordedFrame &rf : frames) {
                if (rf.t > f.t)
                    break;
                const LinkUpdate u = decodeLinkFrame(rf.frame);
                if (u.position && !std::isnan(u.position->lng))
                    last = u.position;
            }
            QVERIFY(last);
            QCOMPARE(f.lng, last->lng);
            QCOMPARE(f.lat, last->lat);
        }
        QCOMPARE(w.recorder->faults().first().toMap().value("n").toInt(), 1);
        QCOMPARE(w.recorder->faults().first().toMap().value("text").toString(), faults.first().text);
    }

    void unfinishedExamIsKeptAndSurvivesRestart()
    {
        const QString path = freshPath();
        {
            RecordWorld w(path);
            w.takeOffIntoSpin();
            w.hold(0, 0, 2, 0, 2500);
            QVERIFY(w.recorder->inExam());
            w.recorder->sessionEnded(); // the screen closes mid-exam
        }
        ExamRecordDb again(path);
        QVERIFY(again.isOpen());
        QVERIFY(again.movedAside().isEmpty());
        const QList<ExamRecordInfo> records = again.list();
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().verdict, ExamRecordInfo::unfinished());
        QCOMPARE(records.first().fieldName, QStringLiteral("东场"));
    }

    // Opened later (the station opens it after its first frame), the database opens on whichever
    // call needs it first, a read included.
    void deferredDatabaseOpensOnItsFirstUse()
    {
        const QString path = freshPath();
        {
            RecordWorld w(path);
            w.takeOffIntoSpin();
            w.recorder->sessionEnded();
        }
        ExamRecordDb later(path, ExamRecordDb::Mode::ReadWrite, ExamRecordDb::Opening::Deferred);
        QList<TimelineLine> lines;
        QVERIFY(later.timeline(1, &lines));
        QVERIFY(!lines.isEmpty());
        QVERIFY(later.isOpen());
        QCOMPARE(later.list().size(), 1);
    }

    // What another reader sees mid-exam (as after a crash now) is every frame up to a write less
    // than a second ago.
    void crashLosesAtMostOneSecond()
    {
        const QString path = freshPath();
        RecordWorld w(path);
        w.takeOffIntoSpin();
        w.hold(0, 0, 2, 0, 2550);
        ExamRecordDb reader(path, ExamRecordDb::Mode::ReadOnly);
        const ExamRecordInfo info = reader.list().first();
        QList<RecordedFrame> disk;
        QVERIFY(reader.frames(info.id, &disk));
        QVERIFY(!disk.isEmpty());
        // Where the kept frames begin among all the world sent: same frames at the same relative times.
        qsizetype first = -1;
        for (qsizetype i = 0; first < 0 && i + disk.size() <= w.recorded.size(); ++i) {
            bool same = true;
            for (qsizetype n = 0; same && n < disk.size(); ++n)
                same = disk[n].frame == w.recorded[i + n].frame && disk[n].t == w.recorded[i + n].t - w.recorded[i].t;
            if (same)
                first = i;
        }
        QVERIFY(first >= 0);
        const qint64 origin = w.recorded[first].t;
        const qsizetype unwritten = w.recorded.size() - first - disk.size();
        QVERIFY(unwritten > 0);
        QVERIFY(w.recorded.last().t - w.recorded[first + disk.size()].t < ExamRecorder::kFlushMs);
        QVERIFY(w.clock.now() - origin - info.durationMs < ExamRecorder::kFlushMs);
    }

    // A crash leaves the record's row and its spool file: the next start stores the spool's rows
    // once, whether or not its last row was cut short or the rows were already stored.
    void crashedExamIsStoredAtNextStart_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("alreadyStored");
        QTest::newRow("whole rows") << QByteArray() << false;
        QTest::newRow("a row cut short") << QByteArray("\x40\0\0\0F\x07", 6) << false;
        QTest::newRow("stored before the crash") << QByteArray() << true;
    }
    void crashedExamIsStoredAtNextStart()
    {
        QFETCH(QByteArray, tail);
        QFETCH(bool, alreadyStored);
        const QString path = freshPath();
        RecordBatch rows;
        rows.lines = {{0, "stage", "空闲中"}, {60, "prompt", "操作失败，请重新开始"}};
        rows.frames = {{0, R"({"msgid":33,"a":1})"}, {50, "李雷\n,:{}"}};
        rows.faults = {{60, 116.25, qQNaN(), 3.5, "操作失败，请重新开始"}};
        rows.verdict = kFail;
        rows.durationMs = 60;
        qint64 id = 0;
        {
            ExamRecordDb db(path);
            ExamRecordInfo info;
            info.verdict = ExamRecordInfo::unfinished();
            id = db.create(info);
            ExamSpool spool;
            QCOMPARE(spool.open(ExamSpool::pathFor(path, id), id), ExamSpool::Result::Ok);
            for (const auto &l : rows.lines)
                spool.add(l);
            for (const auto &f : rows.frames)
                spool.add(f);
            spool.add(rows.faults.first());
            spool.setVerdict(kFail);
            QCOMPARE(spool.write(), ExamSpool::Result::Ok);
            if (alreadyStored)
                QCOMPARE(db.append(id, rows), ExamRecordDb::Write::Ok);
        } // the station stops here without storing the spool
        QFile spoolFile(ExamSpool::pathFor(path, id));
        QVERIFY(spoolFile.open(QIODevice::Append));
        spoolFile.write(tail);
        spoolFile.close();

        ExamRecordDb again(path);
        QVERIFY(again.isOpen());
        QVERIFY(!QFileInfo::exists(ExamSpool::pathFor(path, id)));
        QList<TimelineLine> lines;
        QList<RecordedFrame> frames;
        QList<FaultPoint> faults;
        QVERIFY(again.timeline(id, &lines) && again.frames(id, &frames) && again.faults(id, &faults));
        QCOMPARE(lines, rows.lines);
        QCOMPARE(frames.size(), rows.frames.size());
        for (qsizetype n = 0; n < frames.size(); ++n)
            QVERIFY(frames[n].t == rows.frames[n].t && frames[n].frame == rows.frames[n].frame);
        QCOMPARE(faults.size(), 1);
        QCOMPARE(faults.first().lng, 116.25);
        QVERIFY(std::isnan(faults.first().lat));
        QCOMPARE(again.info(id)->verdict, kFail);
        QCOMPARE(again.info(id)->durationMs, 60);
    }

    void foreignOrCorruptFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("this is not a database at all, just some text\n").repeated(200);
        QTest::newRow("truncated header") << QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x7f');
    }
    void foreignOrCorruptFileIsMovedAside()
    {
        QFETCH(QByteArray, content);
        const QString path = freshPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QFile spool(ExamSpool::pathFor(path, 1)); // a crashed exam's rows go with their database
        QVERIFY(spool.open(QIODevice::WriteOnly));
        spool.write("rows");
        spool.close();
        ExamRecordDb db(path);
        QVERIFY(db.isOpen());
        QVERIFY(!db.movedAside().isEmpty());
        QCOMPARE(readAll(db.movedAside()), content); // kept, not discarded
        QCOMPARE(readAll(ExamSpool::pathFor(db.movedAside(), 1)), QByteArray("rows"));
        QVERIFY(!QFileInfo::exists(ExamSpool::pathFor(path, 1)));
        QVERIFY(db.list().isEmpty());
        ExamRecordDb readOnly(db.movedAside(), ExamRecordDb::Mode::ReadOnly);
        QVERIFY(!readOnly.isOpen());
        QVERIFY(!readOnly.error().isEmpty());
    }

    // Only the header and the schema are checked at opening (a full check grows with the records):
    // damage further in is reported once by the list, and the file stays where it is.
    void damagePastTheHeaderIsReportedByTheList()
    {
        const QString path = freshPath();
        {
            RecordWorld w(path);
            w.wellFlown();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 3 * 4096);
        f.seek(4096); // page 2: the root of the exam table, the first made
        f.write(QByteArray(4096, '\xa5'));
        f.close();
        ExamRecordDb db(path);
        QVERIFY(db.isOpen());
        QVERIFY(db.movedAside().isEmpty());
        bool read = true;
        QVERIFY(db.list(&read).isEmpty());
        QVERIFY(!read);
        QVERIFY(!db.error().isEmpty());
        ManualClock clock;
        Toasts toasts(clock);
        QSignalSpy shown(&toasts, &Toasts::shown);
        ExamRecordStore store(db, toasts, [] { return ExamRecordStore::Viewer{}; }, m_dir.path());
        store.refresh();
        store.refresh();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().at(1).toString().startsWith(QStringLiteral("训练记录无法读取")));
    }

    void anotherProgramsDatabaseIsMovedAside()
    {
        const QString path = freshPath();
        {
            ExamRecordDb probe(path + ".tmp"); // makes a fresh file of ours next to it, unused
        }
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery(other).exec("CREATE TABLE notes(text TEXT)");
            QSqlQuery(other).exec("INSERT INTO notes VALUES('keep me')");
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        ExamRecordDb db(path);
        QVERIFY(db.isOpen());
        QVERIFY(!db.movedAside().isEmpty());
    }

    void fullDiskStopsStoringButNotTheExam()
    {
        RecordWorld w(freshPath());
        QSignalSpy warnings(w.recorder.get(), &ExamRecorder::warning);
        w.db->limitPages(1); // nothing more fits
        w.faulty();
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().first().toString().contains(QStringLiteral("磁盘空间不足")));
        QCOMPARE(w.promptTexts().count(kFail), 1); // the exam went on to its verdict
        QCOMPARE(w.recorder->faults().size(), 3);  // and the fault list with it
    }

    void listFiltersAndViewers()
    {
        const QString path = freshPath();
        RecordWorld w(path);
        w.wellFlown();
        w.context.studentId = QStringLiteral("22");
        w.context.studentName = QStringLiteral("韩梅梅");
        w.faulty();
        Toasts toasts(w.clock);
        ExamRecordStore::Viewer viewer;
        ExamRecordStore store(*w.db, toasts, [&viewer] { return viewer; }, m_dir.filePath("exports"));
        store.refresh();
        QCOMPARE(store.records().size(), 2);
        QCOMPARE(store.records().first().toMap().value("student").toString(), QStringLiteral("韩梅梅")); // newest first
        QCOMPARE(store.studentOptions(), (QStringList{QStringLiteral("韩梅梅"), QStringLiteral("李雷")}));
        store.setVerdictFilter(kPass);
        QCOMPARE(store.records().size(), 1);
        QCOMPARE(store.records().first().toMap().value("student").toString(), QStringLiteral("李雷"));
        store.setVerdictFilter({});
        store.setFieldFilter(QStringLiteral("东场"));
        QCOMPARE(store.records().size(), 2);
        store.setFieldFilter(QStringLiteral("西场"));
        QCOMPARE(store.records().size(), 0);
        store.setFieldFilter({});

        viewer = {true, QStringLiteral("22")};
        store.refresh();
        QCOMPARE(store.records().size(), 1);
        const qint64 other = w.db->list().last().id; // 李雷's
        QVERIFY(!store.visible(other));
        QVERIFY(!store.remove(other));
        QCOMPARE(w.db->list().size(), 2);
        QVERIFY(store.exportRecord(other).isEmpty());
        const qint64 own = w.db->list().first().id; // 韩梅梅's: seen, but only a teacher deletes
        QVERIFY(store.visible(own));
        QVERIFY(!store.canDelete());
        QVERIFY(!store.remove(own));
        QCOMPARE(w.db->list().size(), 2);

        viewer = {};
        store.refresh();
        QVERIFY(store.remove(other));
        QCOMPARE(store.records().size(), 1);
        QList<RecordedFrame> frames;
        QVERIFY(w.db->frames(other, &frames));
        QVERIFY(frames.isEmpty());
    }

    void missingStandardIsRefusedAtExport()
    {
        RecordWorld w(freshPath());
        JudgeField f = w.judgeField();
        f.radius = 0;
        w.context.fieldJson = fieldJsonOf(f);
        w.wellFlown();
        const qint64 id = w.db->list().first().id;
        const QString folder = m_dir.filePath("refused");
        const QString error = ExamRecordExport::write(*w.db, id, folder);
        QVERIFY(error.contains(QStringLiteral("radius")));
        QVERIFY(!QFile::exists(folder + "/flight.jsonl"));
    }

    void unreadableFramesStillList()
    {
        const QString path = freshPath();
        qint64 id = 0;
        {
            RecordWorld w(path);
            w.wellFlown();
            id = w.db->list().first().id;
        }
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QVERIFY(QSqlQuery(raw).exec("UPDATE frame SET frames = substr(frames, 1, 40) WHERE rowid IN (SELECT rowid FROM frame LIMIT 3)"));
            raw.close();
        }
        QSqlDatabase::removeDatabase("raw");
        ExamRecordDb db(path);
        QCOMPARE(db.list().size(), 1);
        QCOMPARE(db.list().first().verdict, kPass);
        QList<RecordedFrame> frames;
        QVERIFY(!db.frames(id, &frames));
        QVERIFY(!ExamRecordExport::write(db, id, m_dir.filePath("unreadable")).isEmpty());
    }

    // The failed exam's plots: each fault on the quantity it was judged on, at the value judged,
    // beyond the limit then in force; limits only over the stages that judge them.
    void plotsOfAFaultyExam()
    {
        RecordWorld w(freshPath());
        w.faulty();
        const qint64 id = w.db->list().first().id;
        QList<RecordedFrame> frames;
        QList<TimelineLine> lines;
        QList<FaultPoint> faults;
        QVERIFY(w.db->frames(id, &frames) && w.db->timeline(id, &lines) && w.db->faults(id, &faults));
        const QList<ExamPlots::Plot> plots = ExamPlots::compute(frames, w.context.fieldJson, lines, faults);
        QStringList keys;
        for (const auto &p : plots)
            keys << p.key;
        QCOMPARE(keys, (QStringList{"height", "distance", "tangentSpeed", "yawRate"}));
        const auto limitAt = [](const ExamPlots::Plot &p, qint64 t) -> std::optional<ExamPlots::Limit> {
            for (const auto &l : p.limits)
                if (t >= l.t0 && t < l.t1)
                    return l;
            return std::nullopt;
        };
        struct Expected {
            qsizetype plot;
            QString text;
            double value;
            bool above; // beyond the high limit (else below the low one)
        };
        // The bucket missed 3 m out (limit 2 m); the circle flown at 4 m/s (limit 3 m/s).
        for (const Expected &e : {Expected{1, "操作失败，进入中心桶已超时", 3.0, true},
                                  Expected{2, "操作失败，切线速度过高", 4.0, true}}) {
            const ExamPlots::Plot &p = plots[e.plot];
            QCOMPARE(p.faults.size(), 1);
            const ExamPlots::Fault &f = p.faults.first();
            QCOMPARE(f.text, e.text);
            QCOMPARE(faults[f.n - 1].text, e.text);
            QVERIFY2(std::abs(f.v - e.value) < 0.15, qPrintable(QString::number(f.v)));
            const auto limit = limitAt(p, f.t);
            QVERIFY(limit);
            QVERIFY(e.above ? f.v > limit->high : f.v < limit->low);
            QVERIFY(p.min <= f.v && f.v <= p.max);
        }
        // The spin timeout is judged on no quantity.
        QVERIFY(plots[0].faults.isEmpty() && plots[3].faults.isEmpty());
        QCOMPARE(ExamPlots::plotOf("操作失败，自旋已超时"), QString());
        // Height is judged within 1.5 to 5 m; on the circles the distance band is radius ± hOffset.
        QVERIFY(!plots[0].limits.isEmpty());
        for (const auto &l : plots[0].limits)
            QVERIFY(l.low == 1.5 && l.high == 5);
        bool circleBand = false;
        for (const auto &l : plots[1].limits)
            circleBand = circleBand || (l.low == 4 && l.high == 6 && l.reference == 5);
        QVERIFY(circleBand);
        // The yaw rate has values in the spin stage only, against its minimum; the spin is at 36 °/s.
        int spinning = 0;
        for (const auto &pt : plots[3].points)
            if (!std::isnan(pt.v)) {
                spinning += pt.v == 36.0 ? 1 : 0;
                QVERIFY(limitAt(plots[3], pt.t) && limitAt(plots[3], pt.t)->low == 12);
            }
        QVERIFY(spinning > 50);
    }

    void replayAtATime()
    {
        RecordWorld w(freshPath());
        w.faulty();
        Toasts toasts(w.clock);
        ExamRecordStore store(*w.db, toasts, [] { return ExamRecordStore::Viewer{}; }, m_dir.filePath("exports"));
        ExamReplay replay(w.clock, *w.db, w.field, store);
        const qint64 id = w.db->list().first().id;
        QVERIFY(replay.open(id));
        QVERIFY(replay.framesReadable());
        QCOMPARE(replay.position(), 0);
        QCOMPARE(replay.stage(), QStringLiteral("空闲中"));
        QVERIFY(replay.track().size() <= 1);
        QCOMPARE(replay.faults().size(), 3);
        QCOMPARE(replay.faultsReached(), 0);

        QList<FaultPoint> faults;
        w.db->faults(id, &faults);
        replay.seek(faults[1].t);
        QList<TimelineLine> lines;
        w.db->timeline(id, &lines);
        QString promptThen;
        for (const TimelineLine &l : lines)
            if (l.kind == "prompt" && l.t <= faults[1].t)
                promptThen = l.text;
        QCOMPARE(replay.prompt(), promptThen);
        QCOMPARE(replay.faultsReached(), 2);
        QCOMPARE(replay.drone(), QPointF(faults[1].lng, faults[1].lat));
        const qsizetype trackThere = replay.track().size();
        QVERIFY(trackThere > 100);

        // Play at 16x: 10 s of virtual time move the replay 160 s on (or to its end).
        replay.setSpeed(16);
        replay.play();
        QVERIFY(replay.isPlaying());
        w.clock.advance(10000);
        QCOMPARE(replay.position(), std::min(replay.duration(), faults[1].t + 160000));
        QVERIFY(replay.track().size() > trackThere);
        w.clock.advance(replay.duration());
        QVERIFY(!replay.isPlaying());
        QCOMPARE(replay.position(), replay.duration());
        QCOMPARE(replay.stage(), QStringLiteral("空闲中"));

        replay.seek(0);
        QCOMPARE(replay.faultsReached(), 0);
        replay.close();
        QCOMPARE(replay.recordId(), 0);
        QVERIFY(replay.track().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstExamRecords)
#include "tst_exam_records.moc"
