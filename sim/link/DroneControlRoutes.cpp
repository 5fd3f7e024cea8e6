/*
 * Turns HTTP requests under "/sim" into calls on DroneLinkRelay and RestFaults, and their answers
 * into JSON. The PUT handlers check the body or query first and reply 400 without touching the
 * target when it does not fit. The error text of a relay call then goes through result(), which
 * picks the status. Drone routes take the drone from the {sn} segment, the first entry of args.
 * The handlers hold references to the relay and the fault store, so both must outlive the server's
 * use of the routes.
 */
#include "link/DroneControlRoutes.h"

#include "faults/RestFaults.h"
#include "link/DroneLinkRelay.h"
#include "link/FlightReplay.h"
#include "pilot/Flights.h"
#include "pilot/ManualPilot.h"
#include "server/SimServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace sim {

namespace {
HttpReply json(const QJsonObject &body)
{
    return {200, QByteArrayLiteral("application/json"), QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
}

// An empty error means success, as the relay's setters return it. The status hangs on the text:
// "unknown drone" becomes 404 while others, such as "unknown field", become 400, so rewording the
// relay's message changes the reply.
HttpReply result(const QString &error)
{
    if (error.isEmpty())
        return json({{QStringLiteral("ok"), true}});
    const int status = error.startsWith(QLatin1String("unknown drone")) ? 404 : 400;
    return jsonError(status, status, error);
}

// {roll, pitch, throttle, yaw}: at least one of them and nothing else, each a number in -1..1; a stick not
// given is centred.
std::optional<vehiclemodel::Sticks> sticksFrom(const QJsonObject &b)
{
    static const QStringList names{QStringLiteral("roll"), QStringLiteral("pitch"), QStringLiteral("throttle"),
                                   QStringLiteral("yaw")};
    // Indexed in the order of names, so throttle is values[2] and yaw is values[3]; the mapping in
    // the return statement must follow a change of that order.
    double values[4] = {};
    qsizetype given = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!b.contains(names[i]))
            continue;
        const QJsonValue v = b.value(names[i]);
        if (!v.isDouble() || std::abs(v.toDouble()) > 1)
            return std::nullopt;
        values[i] = v.toDouble();
        ++given;
    }
    // A count below the object's size betrays a foreign key: {"roll": 0.5, "yaw": -1} gives 2 of 2
    // and passes, {"roll": 0.5, "speed": 1} gives 1 of 2 and is refused.
    if (given == 0 || given != b.size())
        return std::nullopt;
    return vehiclemodel::Sticks{.roll = values[0], .pitch = values[1], .yaw = values[3], .throttle = values[2]};
}

// {"speed": m/s, "from": degrees} for a steady wind, or {"grade": 1..3, "from": degrees} for an environment
// grade's gusty one; "from" (where it blows from, clockwise from north) is 0 when not given.
std::optional<vehiclemodel::WindSettings> windFrom(const QJsonObject &b)
{
    const QJsonValue speed = b.value(QLatin1String("speed"));
    const QJsonValue grade = b.value(QLatin1String("grade"));
    const QJsonValue from = b.value(QLatin1String("from"));
    const qsizetype known = qsizetype(b.contains(QLatin1String("speed"))) + b.contains(QLatin1String("grade"))
                            + b.contains(QLatin1String("from"));
    // The count refuses unknown keys. The second test refuses both speed and grade together as
    // well as neither, so {"from": 90} alone ends here.
    if (known != b.size() || speed.isUndefined() == grade.isUndefined())
        return std::nullopt;
    if (!from.isUndefined() && !(from.isDouble() && from.toDouble() >= 0 && from.toDouble() <= 360))
        return std::nullopt;
    // An undefined value converts to 0, which supplies the default direction.
    const double fromDegrees = from.toDouble();
    // A value out of range falls through to nullopt: with {"speed": 31} the grade is undefined and
    // fails the next test too.
    if (speed.isDouble() && speed.toDouble() >= 0 && speed.toDouble() <= 30)
        return vehiclemodel::WindSettings{.meanSpeed = speed.toDouble(), .fromDegrees = fromDegrees};
    // Compared as doubles before toInt(), so that 2.5 is refused instead of being converted.
    if (grade.isDouble() && (grade.toDouble() == 1 || grade.toDouble() == 2 || grade.toDouble() == 3))
        return vehiclemodel::windPreset(vehiclemodel::EnvironmentGrade(grade.toInt()), fromDegrees);
    return std::nullopt;
}

// Gives nullopt for an empty body, malformed JSON or a top-level array. An empty object passes and
// is left to the caller's own checks.
std::optional<QJsonObject> body(const HttpRequest &r)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}
} // namespace

void addDroneControlRoutes(SimServer &server, DroneLinkRelay &relay)
{
    server.addRoute("GET", QStringLiteral("/sim/flights"), [](const HttpRequest &) {
        QJsonArray list;
        for (const QString &name : flights::names())
            list.append(QJsonObject{{QStringLiteral("name"), name},
                                    {QStringLiteral("description"), flights::description(name)},
                                    {QStringLiteral("needsField"), flights::needsField(name)}});
        return json({{QStringLiteral("flights"), list}});
    });
    server.addRoute("GET", QStringLiteral("/sim/link"), [&relay](const HttpRequest &) { return json(relay.stats()); });
    server.addRoute("GET", QStringLiteral("/sim/drones/{sn}"), [&relay](const HttpRequest &r) {
        // The relay creates a drone the school knows when it is first asked for, so even this GET
        // can add one to the simulation.
        const auto state = relay.droneState(r.args.value(0));
        return state ? json(*state) : jsonError(404, 404, QStringLiteral("unknown drone"));
    });
    server.addRoute("GET", QStringLiteral("/sim/drones/{sn}/params"), [&relay](const HttpRequest &r) {
        const auto params = relay.droneParams(r.args.value(0));
        return params ? json(*params) : jsonError(404, 404, QStringLiteral("unknown drone"));
    });
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/flight"), [&relay](const HttpRequest &r) {
        const auto b = body(r);
        if (!b || !b->value(QLatin1String("flight")).isString())
            return jsonError(400, 400, QStringLiteral("body must be {\"flight\": name, \"fieldId\": id}"));
        std::optional<qint64> fieldId;
        // Only a number sets fieldId. Without one the flight gets no field, and the relay refuses
        // it if the flight cannot do without.
        if (const QJsonValue id = b->value(QLatin1String("fieldId")); id.isDouble()) {
            const double d = id.toDouble();
            // Whole numbers up to 9.0e15 lie below 2^53 and are exact in a double, so the cast to
            // qint64 keeps the id as sent. 3.5 and 0 are refused.
            if (d != std::floor(d) || d < 1 || d > 9.0e15)
                return jsonError(400, 400, QStringLiteral("fieldId must be a positive whole number"));
            fieldId = qint64(d);
        }
        return result(relay.setFlight(r.args.value(0), b->value(QLatin1String("flight")).toString(), fieldId));
    });
    // The body is a recording as "pelmora-sim record" writes it (JSON lines); "?speed=" plays it faster.
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/replay"), [&relay](const HttpRequest &r) {
        QString error;
        // The whole recording is parsed before the relay is called, so a bad line leaves the
        // drone's current flight as it was.
        auto frames = parseFlightLines(r.body, &error);
        if (!frames)
            return jsonError(400, 400, QStringLiteral("body must be a recorded flight: ") + error);
        double speed = 1;
        if (r.query.hasQueryItem(QStringLiteral("speed"))) {
            bool ok = false;
            speed = r.queryValue(QStringLiteral("speed")).toDouble(&ok);
            // Written as a negated range so that NaN, which fails both comparisons, is refused as
            // well.
            if (!ok || !(speed >= 0.1 && speed <= 100))
                return jsonError(400, 400, QStringLiteral("speed must be a number from 0.1 to 100"));
        }
        return result(relay.setReplay(r.args.value(0), std::move(*frames), speed));
    });
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/position"), [&relay](const HttpRequest &r) {
        const auto b = body(r);
        // Without a JSON object both values are null, fail isDouble() and lead to the same 400 as
        // a missing key.
        const QJsonValue lng = b ? b->value(QLatin1String("lng")) : QJsonValue();
        const QJsonValue lat = b ? b->value(QLatin1String("lat")) : QJsonValue();
        if (!lng.isDouble() || !lat.isDouble() || std::abs(lng.toDouble()) > 180 || std::abs(lat.toDouble()) > 90)
            return jsonError(400, 400, QStringLiteral("body must be {\"lng\": -180..180, \"lat\": -90..90} (WGS-84)"));
        // GeoPoint takes the latitude first, the reverse of the order in which the body and the
        // check name them.
        return result(relay.place(r.args.value(0), {lat.toDouble(), lng.toDouble()}));
    });
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/sticks"), [&relay](const HttpRequest &r) {
        const auto b = body(r);
        const auto sticks = b ? sticksFrom(*b) : std::nullopt;
        if (!sticks)
            return jsonError(400, 400, QStringLiteral("body must name some of roll, pitch, throttle, yaw, each a number in -1..1"));
        // The relay switches a drone in another flight to "manual" first, so a single stick
        // request ends a running flight or replay.
        return result(relay.setSticks(r.args.value(0), *sticks));
    });
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/wind"), [&relay](const HttpRequest &r) {
        const auto b = body(r);
        const auto wind = b ? windFrom(*b) : std::nullopt;
        if (!wind)
            return jsonError(400, 400, QStringLiteral("body must be {\"speed\": 0..30 m/s} or {\"grade\": 1..3}, with \"from\": 0..360 degrees"));
        return result(relay.setWind(r.args.value(0), *wind));
    });
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/mode"), [&relay](const HttpRequest &r) {
        const auto b = body(r);
        // With a second key beside "mode" a null value stands in, which equals neither mode and so
        // gives the 400.
        const QJsonValue mode = b && b->size() == 1 ? b->value(QLatin1String("mode")) : QJsonValue();
        if (mode != QJsonValue(flightmode::Attitude) && mode != QJsonValue(flightmode::Position))
            return jsonError(400, 400, QStringLiteral("body must be {\"mode\": 3} (attitude) or {\"mode\": 4} (position hold)"));
        return result(relay.setManualMode(r.args.value(0), mode.toInt()));
    });
    // Shared by the two PUT fault routes, which differ only in nextOnly. They capture it by value
    // because this local is gone once addDroneControlRoutes returns.
    auto putFaults = [&relay](const HttpRequest &r, bool nextOnly) {
        const auto b = body(r);
        if (!b)
            return jsonError(400, 400, QStringLiteral("body must be a fault mode object"));
        QString error;
        const auto mode = LinkFaultMode::fromJson(*b, &error);
        if (!mode)
            return jsonError(400, 400, error);
        return result(relay.setFaults(r.args.value(0), *mode, nextOnly));
    };
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/faults"),
                    [putFaults](const HttpRequest &r) { return putFaults(r, false); });
    server.addRoute("PUT", QStringLiteral("/sim/drones/{sn}/faults/next-connection"),
                    [putFaults](const HttpRequest &r) { return putFaults(r, true); });
    server.addRoute("DELETE", QStringLiteral("/sim/drones/{sn}/faults"), [&relay](const HttpRequest &r) {
        return result(relay.setFaults(r.args.value(0), {}, false));
    });
    server.addRoute("POST", QStringLiteral("/sim/drones/{sn}/return-exercise"), [&relay](const HttpRequest &r) {
        // Record id 0 means that no school record waits for the outcome; the relay reports results
        // only for ids above 0.
        return result(relay.startReturnExercise(r.args.value(0), 0));
    });
}

void addRestFaultRoutes(SimServer &server, RestFaults &faults)
{
    server.addRoute("GET", QStringLiteral("/sim/rest-faults"), [&faults](const HttpRequest &) { return json(faults.mode().toJson()); });
    server.addRoute("PUT", QStringLiteral("/sim/rest-faults"), [&faults](const HttpRequest &r) {
        const auto b = body(r);
        // Preset for a body that is no JSON object, since fromJson is not called then and cannot
        // give a reason.
        QString error = QStringLiteral("body must be a REST fault mode object");
        const auto mode = b ? RestFaultMode::fromJson(*b, &error) : std::nullopt;
        if (!mode)
            return jsonError(400, 400, error);
        faults.set(*mode);
        return result({});
    });
    server.addRoute("DELETE", QStringLiteral("/sim/rest-faults"), [&faults](const HttpRequest &) {
        faults.set({});
        return result({});
    });
}

} // namespace sim
