/*
 * Runs the simulated drones and links them to the stations watching them over WebSocket. accept()
 * checks token and drone before a connection joins its drone's watchers; onText() then handles
 * pings, the opening frame and commands, and the drone's sink sends frames to the watchers that
 * have started. A 20 ms timer moves drones and connections on through tick(). Drones are created
 * by entry() at first use and stay in m_drones. The setters reach them through it and return an
 * empty string on success or a reason for refusal.
 */
#include "link/DroneLinkRelay.h"

#include "auth/Jwt.h"
#include "link/LinkConnection.h"
#include "pilot/ManualPilot.h"
#include "school/School.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QUrlQuery>
#include <QWebSocket>
#include <cmath>

Q_LOGGING_CATEGORY(lcLink, "pelmora.sim.link")

namespace sim {

namespace {
constexpr int kTickMs = 20;
constexpr qint64 kOpeningFrameType = 90991122;
// Metres from the Home point, used when the school holds no standard value for it.
constexpr double kDefaultArrivalM = 15;

bool isOpeningFrame(const QString &text)
{
    // Text that is not JSON gives a null document, whose object() is empty and whose "type" reads
    // as 0, so it does not match. A second key beside "type" fails too.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject o = doc.object();
    return doc.isObject() && o.size() == 1 && o.value(QLatin1String("type")).toDouble() == double(kOpeningFrameType);
}

TrainingField trainingField(const FieldRecord &f)
{
    // NaN stands for an offset that was not given. It needs std::isnan, as NaN does not even equal
    // itself.
    return {{f.circle1Lat, f.circle1Lng}, {f.circle2Lat, f.circle2Lng}, std::isnan(f.hOffset) ? 1.0 : f.hOffset};
}
} // namespace

DroneLinkRelay::DroneLinkRelay(School &school, const TokenService &tokens, QObject *parent)
    : QObject(parent), m_school(school), m_tokens(tokens)
{
    m_clock.start();
    m_timer.setInterval(kTickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DroneLinkRelay::tick);
    m_timer.start();
    // A return trip created in the school starts the exercise by itself. The record id goes along
    // so that tick() can write the outcome back to that record.
    connect(&m_school, &School::returnTripCreated, this,
            [this](const QString &sn, const QJsonObject &record) {
                startReturnExercise(sn, qint64(record.value(QLatin1String("id")).toDouble()));
            });
}

DroneLinkRelay::~DroneLinkRelay()
{
    // Connections are children, deleted after the members: their last close must not reach this relay.
    for (LinkConnection *c : findChildren<LinkConnection *>(Qt::FindDirectChildrenOnly))
        disconnect(c, nullptr, this, nullptr);
}

// Finds the drone or creates it on the ground; null only when the school does not know sn. The
// sink keeps a reference to the entry, so m_drones must leave entries in place while others are
// added.
DroneLinkRelay::Entry *DroneLinkRelay::entry(const QString &sn)
{
    if (auto it = m_drones.find(sn); it != m_drones.end())
        return &it->second;
    const auto known = m_school.droneBySn(sn);
    if (!known)
        return nullptr;
    // Drones wait on the ground beside the first training field, a few metres apart.
    GeoPoint start{32.07668, 118.84654};
    // The offset from the field's middle grows with the id: drone 3 gets {12, -15} and drone 4
    // {16, -15}. Without field 1 each new drone starts at the fixed point above.
    if (const auto field = m_school.field(1))
        start = geo::fromLocal(trainingField(*field).mid(), {4.0 * double(known->id), -15});
    Entry &e = m_drones[sn];
    e.drone = std::make_unique<SimulatedDrone>(start, 1, QDateTime::currentMSecsSinceEpoch());
    e.drone->setFlight(flights::make(QStringLiteral("ground"), std::nullopt, start));
    e.drone->setFlightName(QStringLiteral("ground"));
    e.drone->setSink([this, &e](const QByteArray &frame, bool stream) {
        const QString text = QString::fromUtf8(frame);
        for (LinkConnection *c : e.watchers)
            if (c->started())
                c->send(text, nowMs(), stream);
    });
    return &e;
}

// Empty means admitted; otherwise the text is meant for the client. The token is checked first,
// because the later tests rely on its claims: the role must be teacher and the account must be the
// one the drone belongs to.
QString DroneLinkRelay::refusal(const QString &sn, const QString &token) const
{
    const auto verified = m_tokens.verify(token);
    const auto *claims = std::get_if<TokenClaims>(&verified);
    if (!claims)
        return tokenErrorText(std::get<TokenError>(verified));
    if (claims->role != Role::Teacher)
        return QStringLiteral("需要教员令牌");
    const auto drone = m_school.droneBySn(sn);
    if (!drone)
        return QStringLiteral("无人机不存在");
    if (drone->teacherId != claims->accountId)
        return QStringLiteral("无人机不属于该教员");
    if (!drone->isOnline)
        return QStringLiteral("无人机不在线");
    return {};
}

void DroneLinkRelay::accept(QWebSocket *socket)
{
    const QUrlQuery query(socket->requestUrl());
    const QString sn = query.queryItemValue(QStringLiteral("droneSn"), QUrl::FullyDecoded);
    const QString token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    const QString refused = refusal(sn, token);
    // Created even for a refused socket, since the connection object carries out the close.
    auto *connection = new LinkConnection(socket, sn, nowMs(), this);
    if (!refused.isEmpty()) {
        ++m_refusedConnections;
        qCInfo(lcLink) << "link refused for drone" << sn << refused;
        // 1008 is the WebSocket code for a policy violation; the refusal text travels as the close
        // reason.
        connection->close(1008, refused);
        connect(connection, &LinkConnection::closed, connection, &QObject::deleteLater);
        return;
    }
    // Not null here: refusal() returns empty only after the school has found sn.
    Entry *e = entry(sn);
    // setFaults() sets this time from refuseForMs: 5000 set at time 1000 turns stations away until
    // 6000.
    if (nowMs() < e->refuseUntilMs) {
        ++m_refusedConnections;
        connection->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("暂不接受连接"));
        connect(connection, &LinkConnection::closed, connection, &QObject::deleteLater);
        return;
    }
    // Faults left for the next connection win over the standing ones and are used up here, so the
    // connection after this one gets e->faults again. A connection turned away above leaves them
    // pending.
    connection->setFaults(e->nextConnectionFaults.value_or(e->faults), nowMs());
    e->nextConnectionFaults.reset();
    e->watchers.push_back(connection);
    connect(connection, &LinkConnection::textReceived, this, [this, connection](const QString &t) { onText(connection, t); });
    connect(connection, &LinkConnection::closed, this, [this, connection] { onClosed(connection); });
    qCInfo(lcLink) << "station watches drone" << sn << "watchers:" << e->watchers.size();
}

void DroneLinkRelay::onText(LinkConnection *c, const QString &text)
{
    Entry *e = entry(c->droneSn());
    if (!e)
        return;
    // Answered whether or not the opening frame has come, unlike commands.
    if (text == QLatin1String("ping")) {
        c->answerPing(nowMs());
    } else if (isOpeningFrame(text)) {
        // From here on the sink's frames reach this station. The identity frame answers each
        // opening frame, a repeated one included.
        c->setStarted();
        c->send(QString::fromUtf8(e->drone->identityFrame()), nowMs(), false);
    } else if (!c->started() || !e->drone->handleCommandFrame(text.toUtf8())) {
        // Counts text sent before the opening frame, which the drone does not get to see because
        // || stops there, and text the drone does not take as a command.
        ++m_ignoredCommands;
    }
}

void DroneLinkRelay::onClosed(LinkConnection *c)
{
    // The pointer must leave the watchers before the connection is deleted, or the sink and tick()
    // would use a dangling one.
    if (auto it = m_drones.find(c->droneSn()); it != m_drones.end())
        std::erase(it->second.watchers, c);
    m_framesSent += c->framesSent();
    c->deleteLater();
}

void DroneLinkRelay::tick()
{
    const qint64 now = nowMs();
    // Measured time rather than the nominal 20 ms, so a late timer does not slow the simulation: a
    // tick after 35 ms advances the drones by 35.
    const qint64 elapsed = now - m_lastTickMs;
    m_lastTickMs = now;
    for (auto &[sn, e] : m_drones) {
        e.drone->advance(elapsed);
        // Tests whether there is an outcome, not whether it is a pass, so failures are reported
        // too. Clearing the id keeps a later outcome from being written to the same record.
        if (const auto passed = e.drone->judge().takeOutcome(); passed && e.returnRecordId > 0) {
            m_school.setReturnTripResult(e.returnRecordId, *passed);
            e.returnRecordId = 0;
        }
        // A watcher may close itself in tick(); iterate over a copy.
        const std::vector<LinkConnection *> watchers = e.watchers;
        for (LinkConnection *c : watchers)
            c->tick(now);
    }
}

QString DroneLinkRelay::setFlight(const QString &sn, const QString &flight, std::optional<qint64> fieldId)
{
    Entry *e = entry(sn);
    if (!e)
        return QStringLiteral("unknown drone");
    if (!flights::names().contains(flight))
        return QStringLiteral("unknown flight");
    std::optional<TrainingField> field;
    if (fieldId) {
        const auto record = m_school.field(*fieldId);
        if (!record)
            return QStringLiteral("unknown field");
        field = trainingField(*record);
    }
    // Planned from the vehicle's present position. A plan without a pilot is how make() tells that
    // the field is missing, and as the drone has not been touched yet, a refusal leaves its old
    // flight in place.
    FlightPlan plan = flights::make(flight, field, e->drone->vehicle().position());
    if (!plan.pilot)
        return QStringLiteral("this flight needs a field");
    e->drone->setFlight(std::move(plan));
    e->drone->setFlightName(flight);
    return {};
}

QString DroneLinkRelay::setReplay(const QString &sn, std::vector<RecordedFrame> frames, double speed)
{
    Entry *e = entry(sn);
    if (!e)
        return QStringLiteral("unknown drone");
    e->drone->setReplay(std::move(frames), speed);
    // Renaming matters beyond display: atTheSticks() goes by the name to tell whether a
    // ManualPilot is flying.
    e->drone->setFlightName(QStringLiteral("replay"));
    return {};
}

QString DroneLinkRelay::place(const QString &sn, GeoPoint at)
{
    Entry *e = entry(sn);
    if (!e)
        return QStringLiteral("unknown drone");
    e->drone->place(at);
    e->drone->setFlightName(QStringLiteral("ground"));
    return {};
}

// Applies a change to a manually flown drone, switching it to "manual" first if needed. The cast
// rests on the flight name, so "manual" must be set only together with a ManualPilot. While the
// name stays "manual" the pilot is not replaced, so successive stick and wind calls act on the
// same one.
QString DroneLinkRelay::atTheSticks(const QString &sn, const std::function<void(SimulatedDrone &, ManualPilot &)> &apply)
{
    Entry *e = entry(sn);
    if (!e)
        return QStringLiteral("unknown drone");
    if (e->drone->flightName() != QLatin1String("manual")) {
        if (const QString error = setFlight(sn, QStringLiteral("manual"), std::nullopt); !error.isEmpty())
            return error;
    }
    apply(*e->drone, *static_cast<ManualPilot *>(e->drone->pilot()));
    return {};
}

QString DroneLinkRelay::setSticks(const QString &sn, const vehiclemodel::Sticks &sticks)
{
    return atTheSticks(sn, [&](SimulatedDrone &, ManualPilot &p) { p.setSticks(sticks); });
}

QString DroneLinkRelay::setWind(const QString &sn, const vehiclemodel::WindSettings &wind)
{
    return atTheSticks(sn, [&](SimulatedDrone &, ManualPilot &p) { p.setWind(wind); });
}

QString DroneLinkRelay::setManualMode(const QString &sn, int customMode)
{
    return atTheSticks(sn, [&](SimulatedDrone &d, ManualPilot &) { d.vehicle().setMode(customMode); });
}

QString DroneLinkRelay::setFaults(const QString &sn, const LinkFaultMode &faults, bool nextConnectionOnly)
{
    Entry *e = entry(sn);
    if (!e)
        return QStringLiteral("unknown drone");
    // Vehicle faults and the refusal period belong to the drone, not to a connection, so they take
    // effect now in both cases; nextConnectionOnly holds back just the link faults.
    VehicleFaults &vf = e->drone->vehicle().faults();
    vf = {faults.errorsCount1, faults.errorsCount2, faults.errorsCount3, faults.compassFails};
    e->refuseUntilMs = faults.refuseForMs > 0 ? nowMs() + faults.refuseForMs : 0;
    if (nextConnectionOnly) {
        e->nextConnectionFaults = faults;
        return {};
    }
    e->faults = faults;
    for (LinkConnection *c : e->watchers)
        c->setFaults(faults, nowMs());
    return {};
}

QString DroneLinkRelay::startReturnExercise(const QString &sn, qint64 recordId)
{
    Entry *e = entry(sn);
    if (!e)
        return QStringLiteral("unknown drone");
    // Read at each start, so a changed standard value counts from the next exercise on.
    ReturnJudge::Limits limits;
    limits.arrivalM = m_school.standardValue({0, QStringLiteral("一级"), QStringLiteral("应急返航"), QStringLiteral("到达Home点最大距离")})
                          .value_or(kDefaultArrivalM);
    e->drone->judge().setLimits(limits);
    // Replaces the id of an exercise still under way; 0 leaves the outcome unreported.
    e->returnRecordId = recordId;
    e->drone->startReturnExercise();
    return {};
}

std::optional<QJsonObject> DroneLinkRelay::droneState(const QString &sn)
{
    Entry *e = entry(sn);
    if (!e)
        return std::nullopt;
    const Vehicle &v = e->drone->vehicle();
    // Covers only the stations connected now, so the figure can fall when one leaves.
    quint64 sent = 0;
    for (const LinkConnection *c : e->watchers)
        sent += c->framesSent();
    return QJsonObject{{QStringLiteral("sn"), sn},
                       {QStringLiteral("flight"), e->drone->flightName()},
                       {QStringLiteral("armed"), v.armed()},
                       {QStringLiteral("customMode"), v.customMode()},
                       {QStringLiteral("systemStatus"), mavStateName(v.state())},
                       {QStringLiteral("lat"), v.position().lat},
                       {QStringLiteral("lon"), v.position().lon},
                       {QStringLiteral("relativeAlt"), v.relativeAlt()},
                       {QStringLiteral("yaw"), v.yawDeg()},
                       {QStringLiteral("watchers"), int(e->watchers.size())},
                       {QStringLiteral("framesSent"), qint64(sent)},
                       {QStringLiteral("returnExercise"), e->drone->judge().active()},
                       {QStringLiteral("faults"), e->faults.toJson()}};
}

std::optional<QJsonObject> DroneLinkRelay::droneParams(const QString &sn)
{
    Entry *e = entry(sn);
    if (!e)
        return std::nullopt;
    const ParamTable &params = e->drone->vehicle().params();
    // A JSON object holds one value per key, so ids must be unique for each parameter to show.
    QJsonObject out;
    for (int i = 0; i < params.count(); ++i)
        out.insert(params.at(i).id, params.at(i).value);
    return out;
}

QJsonObject DroneLinkRelay::stats() const
{
    int watchers = 0;
    // Starts from the frames of watchers already closed, which onClosed() added up, and then adds
    // the live ones: 200 and 50 give 250.
    quint64 sent = m_framesSent;
    for (const auto &[sn, e] : m_drones) {
        watchers += int(e.watchers.size());
        for (const LinkConnection *c : e.watchers)
            sent += c->framesSent();
    }
    return {{QStringLiteral("drones"), int(m_drones.size())},
            {QStringLiteral("watchers"), watchers},
            {QStringLiteral("framesSent"), qint64(sent)},
            {QStringLiteral("ignoredCommands"), qint64(m_ignoredCommands)},
            {QStringLiteral("refusedConnections"), qint64(m_refusedConnections)}};
}

} // namespace sim
