// pelmora-judge: re-judges a recorded practical-flight exam.
//   pelmora-judge --field FIELD.json FLIGHT.jsonl   (also --help, --version)
// FLIGHT.jsonl holds {"t", "frame"} lines and, from records kept by the station, {"t", "service",
// "waitMs"} lines: how long the record services took to reply live, replayed so the timeline matches.
// Prints "<ms> stage <text>" and "<ms> prompt <text>" lines and a last "verdict: ..." line.
// Exit code 0 whenever the input could be read, 2 otherwise (with a message on stderr).

#include "practical/FlightJudge.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int kBadInput = 2;

int fail(const QString &message)
{
    std::fprintf(stderr, "pelmora-judge: %s\n", message.toLocal8Bit().constData());
    return kBadInput;
}

bool readFile(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    *data = file.readAll();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-judge"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Re-judges a recorded practical-flight exam as the station judges it live.\n"
        "Prints \"<ms> stage <text>\" and \"<ms> prompt <text>\" lines and a last \"verdict: ...\" line."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption fieldOption(QStringLiteral("field"), QStringLiteral("The training field (JSON)."),
                                         QStringLiteral("FIELD.json"));
    parser.addOption(fieldOption);
    parser.addPositionalArgument(QStringLiteral("FLIGHT.jsonl"), QStringLiteral("The recorded link frames, one JSON object a line (and the record services' waits)."));
    const QString usage = QStringLiteral("usage: pelmora-judge --field FIELD.json FLIGHT.jsonl");
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText() + QLatin1Char('\n') + usage);
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
    const QStringList flight = parser.positionalArguments();
    if (!parser.isSet(fieldOption) || flight.size() != 1)
        return fail(usage);
    const QString fieldPath = parser.value(fieldOption);
    const QString flightPath = flight.first();

    QString error;
    QByteArray fieldJson;
    QByteArray flightLines;
    if (!readFile(fieldPath, &fieldJson, &error) || !readFile(flightPath, &flightLines, &error))
        return fail(error);
    pelmora::JudgeField field;
    QList<pelmora::RecordedFrame> frames;
    QList<pelmora::ServiceWait> waits;
    if (!pelmora::FlightJudge::parseField(fieldJson, &field, &error))
        return fail(fieldPath + QStringLiteral(": ") + error);
    if (!pelmora::FlightJudge::parseFlight(flightLines, &frames, &error, &waits))
        return fail(flightPath + QStringLiteral(": ") + error);

    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString &line : pelmora::FlightJudge::judge(field, frames, waits))
        out << line << '\n';
    return 0;
}
