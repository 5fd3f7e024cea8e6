/*
 * Implements two command-line subcommands: one prints the known flights, the other records a
 * flight to a file. Recording parses its options, loads a training field from a school if an id is
 * given, lets recordFlight simulate the flight and writes the resulting frames in one go. Exit
 * code 2 marks wrong usage, 1 a field that cannot be loaded or a file that cannot be written.
 */
#include "record/FlightCommands.h"

#include "pilot/Flights.h"
#include "record/FlightRecorder.h"
#include "school/School.h"
#include "school/SimSettings.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {
constexpr GeoPoint kDefaultStart{32.07668, 118.84654}; // beside the demo school's fields

int listFlights()
{
    for (const QString &name : flights::names())
        std::printf("%-26s %s%s\n", qPrintable(name), qPrintable(flights::description(name)),
                    flights::needsField(name) ? " (needs --field)" : "");
    return 0;
}

// The field from the school in dataDir, or from a freshly seeded demo school when no folder is given.
std::optional<TrainingField> loadField(const QString &dataDir, qint64 id, QString *error)
{
    // Declared before school so that the folder outlives the database opened in it: locals are
    // destroyed in reverse order, and the folder is deleted together with scratch.
    QTemporaryDir scratch;
    const QString dir = dataDir.isEmpty() ? scratch.path() : dataDir;
    const SimSettings settings = SimSettings::load(dir, error);
    School school;
    // A non-empty text is the sign of a failed load, so the caller must pass error in empty.
    if (!error->isEmpty() || !school.open(dir, settings, false, error))
        return std::nullopt;
    const auto f = school.field(id);
    if (!f) {
        *error = QStringLiteral("no training field %1").arg(id);
        return std::nullopt;
    }
    // An offset stored as NaN is replaced by 1.0, since NaN would spread into any calculation
    // using it.
    return TrainingField{{f->circle1Lat, f->circle1Lng}, {f->circle2Lat, f->circle2Lng}, std::isnan(f->hOffset) ? 1.0 : f->hOffset};
}

int record(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("flight"), QStringLiteral("Flight name (see \"flights\")."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("field"), QStringLiteral("Training field id."), QStringLiteral("id")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output file (JSON lines)."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Simulator data folder holding the field."), QStringLiteral("dir")});
    // parse, unlike process, returns false on bad options instead of ending the program, so the
    // message and exit code stay under control here. It skips the first argument as a program
    // name, which is why args may still start with the subcommand.
    if (!parser.parse(args) || !parser.isSet(QStringLiteral("flight")) || !parser.isSet(QStringLiteral("out"))) {
        std::fprintf(stderr, "usage: pelmora-sim record --flight NAME [--field FIELD_ID] [--data DIR] --out FILE\n");
        return 2;
    }
    const QString name = parser.value(QStringLiteral("flight"));
    if (!flights::names().contains(name)) {
        std::fprintf(stderr, "pelmora-sim record: unknown flight %s\n", qPrintable(name));
        return 2;
    }
    std::optional<TrainingField> field;
    if (parser.isSet(QStringLiteral("field"))) {
        QString error;
        field = loadField(parser.value(QStringLiteral("data")), parser.value(QStringLiteral("field")).toLongLong(), &error);
        if (!field) {
            std::fprintf(stderr, "pelmora-sim record: %s\n", qPrintable(error));
            return 1;
        }
    }
    // The name is already known to be valid, so an empty result is reported as a missing field.
    const auto frames = recordFlight(name, field, field ? field->mid() : kDefaultStart);
    if (!frames) {
        std::fprintf(stderr, "pelmora-sim record: flight %s needs --field\n", qPrintable(name));
        return 2;
    }
    QFile out(parser.value(QStringLiteral("out")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "pelmora-sim record: cannot write %s\n", qPrintable(out.fileName()));
        return 1;
    }
    const QByteArray lines = flightLines(*frames);
    // A short write or failed flush, for example on a full disk, gives exit code 1.
    return out.write(lines) == lines.size() && out.flush() ? 0 : 1;
}
} // namespace

int runFlightCommand(const QStringList &args)
{
    // Everything but "flights" goes to record, even an empty list, for which value(0) yields an
    // empty string.
    if (args.value(0) == QLatin1String("flights"))
        return listFlights();
    return record(args);
}

} // namespace sim
