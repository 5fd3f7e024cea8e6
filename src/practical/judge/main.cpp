// pelmora-judge: re-judges a recorded practical-flight exam.
//   pelmora-judge --field FIELD.json FLIGHT.jsonl
// Prints "<ms> stage <text>" and "<ms> prompt <text>" lines and a last "verdict: ..." line.
// Exit code 0 whenever the input could be read, 2 otherwise (with a message on stderr).

#include "practical/FlightJudge.h"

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
    const QStringList args = app.arguments().mid(1);
    const QString usage = QStringLiteral("usage: pelmora-judge --field FIELD.json FLIGHT.jsonl");
    if (args.size() != 3 || args.at(0) != QStringLiteral("--field"))
        return fail(usage);

    QString error;
    QByteArray fieldJson;
    QByteArray flightLines;
    if (!readFile(args.at(1), &fieldJson, &error) || !readFile(args.at(2), &flightLines, &error))
        return fail(error);
    pelmora::JudgeField field;
    QList<pelmora::RecordedFrame> frames;
    if (!pelmora::FlightJudge::parseField(fieldJson, &field, &error))
        return fail(args.at(1) + QStringLiteral(": ") + error);
    if (!pelmora::FlightJudge::parseFlight(flightLines, &frames, &error))
        return fail(args.at(2) + QStringLiteral(": ") + error);

    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString &line : pelmora::FlightJudge::judge(field, frames))
        out << line << '\n';
    return 0;
}
