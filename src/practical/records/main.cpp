// pelmora-records: the exams kept by the station, read from its record database (never changed).
//   pelmora-records [--db FILE] list
//   pelmora-records [--db FILE] show ID
//   pelmora-records [--db FILE] export ID DIR
// Exit code 0 on success, 2 on bad usage or an unreadable database or record (message on stderr).

#include "app/AppFolders.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamRecordExport.h"
#include "practical/records/ExamRecordStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <cstdio>

using namespace pelmora;

namespace {

constexpr int kFailure = 2;

// Returns the exit code, so a caller can report and leave in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "pelmora-records: %s\n", message.toUtf8().constData());
    return kFailure;
}

// The caller must look at *ok: text such as "12x" fails to parse, and 0 or a negative number is
// refused although it parses.
qint64 recordId(const QString &text, bool *ok)
{
    const qint64 id = text.toLongLong(ok);
    *ok = *ok && id > 0;
    return id;
}

int list(ExamRecordDb &db, QTextStream &out)
{
    // Tells an empty database from a failed read: the first prints nothing and succeeds, the
    // second is an error.
    bool read = false;
    const QList<ExamRecordInfo> records = db.list(&read);
    if (!read)
        return fail(db.error());
    for (const ExamRecordInfo &i : records) {
        // The start is stored as milliseconds since the epoch and shown in the local time zone.
        const QString when = QDateTime::fromMSecsSinceEpoch(i.startedAt).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Columns are separated by tabs; a missing drone serial becomes "-" so that its column is
        // not blank.
        out << i.id << '\t' << when << '\t' << ExamRecordStore::fieldText(i) << '\t' << (i.droneSn.isEmpty() ? QStringLiteral("-") : i.droneSn)
            << '\t' << ExamRecordStore::studentText(i) << '\t' << i.verdict << '\n';
    }
    return 0;
}

int show(ExamRecordDb &db, qint64 id, QTextStream &out)
{
    // Looked up before the timeline, so an unknown id gets its own message instead of an empty
    // listing.
    const auto info = db.info(id);
    if (!info)
        return fail(QStringLiteral("no record %1").arg(id));
    // The whole timeline is read before the first line is printed, so a failed read leaves no
    // partial output.
    QList<TimelineLine> lines;
    if (!db.timeline(id, &lines))
        return fail(QStringLiteral("record %1: the timeline cannot be read: %2").arg(id).arg(db.error()));
    for (const TimelineLine &l : lines)
        out << l.toString() << '\n';
    out << "verdict: " << info->verdict << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The station's data folder follows the station's names.
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    // Must be worked out while the station's names are set; after the next line the application
    // name is this tool's own, which the version output shows.
    const QString stationDb = ExamRecordDb::fileIn(AppFolders::user().data);
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-records"));
#ifdef PELMORA_VERSION
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
#else
    QCoreApplication::setApplicationVersion(QStringLiteral("dev"));
#endif
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists, shows and exports the practical-flight exams kept by the Pelmora station.\n\n"
        "Commands:\n"
        "  list            one line per record, newest first: id, start, field, drone, student, verdict\n"
        "  show ID         the record's timeline in pelmora-judge's lines and its verdict\n"
        "  export ID DIR   writes DIR/field.json and DIR/flight.jsonl for pelmora-judge"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("The record database (default: the station's)."),
                                      QStringLiteral("FILE"));
    parser.addOption(dbOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, show or export"), QStringLiteral("COMMAND [ARGS]"));
    // parse() only reports errors, whereas process() would end the program itself with its own
    // exit code. Errors can thus go through fail, but help and version have to be handled by hand
    // below.
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    // showHelp and showVersion end the process, so both work without a command and without a
    // database.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when there are no arguments, which then counts as an unknown
    // command.
    const QString command = args.value(0);
    const QString usage = QStringLiteral("usage: pelmora-records [--db FILE] list | show ID | export ID DIR (see --help)");
    // The number of arguments including the command itself: "export 7 out" has 3. Extra arguments
    // are refused as well as missing ones.
    const int expected = command == QLatin1String("list") ? 1 : command == QLatin1String("show") ? 2
                         : command == QLatin1String("export")                                   ? 3
                                                                                                : -1;
    if (expected < 0 || args.size() != expected)
        return fail(usage);
    bool ok = true;
    // list has no id, so ok stays true and args.at(1) is never touched for it.
    const qint64 id = expected > 1 ? recordId(args.at(1), &ok) : 0;
    if (!ok)
        return fail(QStringLiteral("not a record id: %1").arg(args.at(1)));

    const QString path = parser.isSet(dbOption) ? parser.value(dbOption) : stationDb;
    // Opened only once the arguments are known to be valid, so bad usage is reported first.
    ExamRecordDb db(path, ExamRecordDb::Mode::ReadOnly);
    if (!db.isOpen())
        return fail(db.error());

    // Text still in the stream's buffer is flushed when out is destroyed as main returns.
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    if (command == QLatin1String("list"))
        return list(db, out);
    if (command == QLatin1String("show"))
        return show(db, id, out);
    // Only export is left here. Its result is an error text, and an empty one means success.
    const QString error = ExamRecordExport::write(db, id, args.at(2));
    if (!error.isEmpty())
        return fail(error);
    out << args.at(2) << '\n';
    return 0;
}
