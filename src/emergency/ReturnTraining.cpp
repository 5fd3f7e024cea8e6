/*
 * Runs one return attempt after another for the training screen. simulateLoss() posts a record, or
 * starts the drill on the simulated drone, and the lost state begins; from then on signals of the
 * drone link drive it: the start prompt begins the track, a reappearance or error point ends the
 * lost state, and a pass or fail prompt ends the attempt and moves the queue on. Each open() takes
 * a new number that requests carry along, so that current() keeps late answers from touching a
 * screen since closed or reopened. The state setters signal only real changes.
 */
#include "emergency/ReturnTraining.h"

#include "app/Pending.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "emergency/RecordStore.h"
#include "emergency/ReturnPrompts.h"
#include "emergency/StudentStore.h"
#include "geo/Gcj02.h"
#include "link/DroneLinkStore.h"
#include "simflight/SimulatedFlight.h"
#include "practical/TrainingSession.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/SessionStore.h"

#include <QJsonObject>
#include <cmath>

namespace pelmora {

namespace {
const QString kStandardType = QStringLiteral("应急返航");
const QString kEnvGrade = QStringLiteral("一级");
const QString kKindStart = QStringLiteral("start");
const QString kKindError = QStringLiteral("error");

// A number of a point as received: numbers, or strings that read as numbers; NaN otherwise.
double numberOf(const QJsonValue &v)
{
    // The string "113.5" gives 113.5; null, a missing value or "abc" gives NaN, which the callers'
    // finite checks catch.
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return v.isString() && ok ? d : std::nan("");
}
} // namespace

ReturnTraining::ReturnTraining(Clock &clock, DroneLinkStore &link, SessionStore &session, DroneStore &drones,
                               CommonStore &common, RecordStore &records, StudentStore &students, Toasts &toasts,
                               UiBus &bus, QObject *parent)
    : QObject(parent), m_clock(clock), m_link(link), m_session(session), m_drones(drones), m_common(common),
      m_records(records), m_students(students), m_toasts(toasts), m_bus(bus), m_track(link),
      m_queue(students, records)
{
    // These connections last as long as the object, also while the screen is closed, so the slots
    // that act for the screen check m_open themselves.
    connect(&m_link, &DroneLinkStore::voicePromptChanged, this, &ReturnTraining::onPrompt);
    connect(&m_link, &DroneLinkStore::reappearChanged, this, &ReturnTraining::onReappear);
    connect(&m_link, &DroneLinkStore::errorInfoChanged, this, &ReturnTraining::onErrorPoint);
    connect(&m_link, &DroneLinkStore::homeChanged, this, &ReturnTraining::onHome);
    connect(&m_link, &DroneLinkStore::countdownChanged, this, &ReturnTraining::countdownSecondsChanged);
    connect(&m_session, &SessionStore::userInfoChanged, this, &ReturnTraining::followAccount);
    connect(&m_link, &DroneLinkStore::webSocketChanged, this, &ReturnTraining::onLink);
}

ReturnTraining::~ReturnTraining() = default;

int ReturnTraining::countdownSeconds() const
{
    // The ticker counts milliseconds: 59999 gives 59 and 500 gives 0, with the bar still shown; 0
    // or NaN gives -1.
    const double ticker = m_link.countdown().timeTicker;
    return std::isfinite(ticker) && ticker > 0 ? int(std::floor(ticker / 1000)) : -1;
}

int ReturnTraining::open()
{
    m_open = true;
    // Counting starts at 1, which leaves 0 free to mean "no opening" in opening() and close().
    const int opening = ++m_opening;
    emit openingChanged();
    // A result timer of the previous opening would otherwise stop the recording of an attempt
    // begun in this one.
    m_afterResult.cancel();
    setLost(false);
    setBusy(false);
    setReturning(false);
    setBroadcast({});
    setErrors({});
    m_queue.reset();
    m_zones.reset();
    m_track.setRecording(false);
    m_track.clear();

    // The simulated drone links on its own while the screen opens; nothing is asked of the service.
    if (!simulating()) {
        checkConnection();
        loadStandards(opening);
        loadQueue(opening);
    }
    // Needed because the reset above dropped the home and the link may have no change to signal.
    // It must follow both the reset and m_open, as onHome ignores a closed screen.
    onHome(); // a home the link already knows
    return opening;
}

// The queue's students and today's records, for a user who is not a student.
void ReturnTraining::loadQueue(int opening)
{
    if (m_session.isStudent())
        return;
    // The two requests run independently: if one fails, the other still fills its list.
    onFailedAlive(m_students.requestStudentList(), this,
                  [this, opening](const ServiceError &e) { showFailure(opening, e.msg()); });
    onFailedAlive(m_records.requestRecordList(), this,
                  [this, opening](const ServiceError &e) { showFailure(opening, e.msg()); });
}

// Another account signed in (or none is): the queue never shows the previous one's students.
void ReturnTraining::followAccount()
{
    // Done even while the screen is closed; only the reload needs an open screen and a valid
    // session.
    m_students.forgetAccount();
    m_records.forgetAccount();
    if (m_open && m_session.isValid())
        loadQueue(m_opening);
}

void ReturnTraining::close(int opening)
{
    // If a second screen opens as number 2 before the first one leaves, the first one's close(1)
    // does nothing here.
    if (!m_open || (opening != 0 && opening != m_opening))
        return;
    // From here current() is false for every opening, so answers still on their way change nothing
    // on the screen.
    m_open = false;
    emit openingChanged();
    m_afterResult.cancel();
    m_track.setRecording(false);
    m_zones.hide();
    setLost(false);
    setBusy(false);
}

// Shows the toast itself, so a caller only has to stop on false. open() ignores the result: the
// screen opens without a drone too.
bool ReturnTraining::checkConnection()
{
    if (m_link.isConnected())
        return true;
    m_toasts.error(m_session.isStudent() ? QStringLiteral("请教员登录后连接好无人机") : QStringLiteral("请先连接好无人机"),
                   kConnectToastMs);
    return false;
}

void ReturnTraining::loadStandards(int opening)
{
    QJsonObject filter{{QStringLiteral("type"), kStandardType}};
    // The grade narrows the query only if the common store lists it; otherwise the standards are
    // asked for by type alone.
    for (const QJsonValue &g : m_common.envGradeList()) {
        if (g[QLatin1String("gradeName")].toString() == kEnvGrade) {
            filter.insert(QStringLiteral("envGrade"), kEnvGrade);
            break;
        }
    }
    auto applied = thenAlive(m_common.requestLicExamStandardList(filter), this, [this, opening](const QJsonArray &entries) {
        // A late answer must not get through: a changed threshold redraws the zones, which would
        // show them again after close() has hidden them.
        if (current(opening))
            applyStandards(entries);
    });
    // Attached to the chained future, so it also receives a failure of the request itself.
    onFailedAlive(applied, this, [this, opening](const ServiceError &e) { showFailure(opening, e.msg()); });
}

void ReturnTraining::applyStandards(const QJsonArray &entries)
{
    // A missing or zero value keeps the threshold.
    m_zones.setMinDistance(TrainingSession::standardValue(entries, QStringLiteral("飞离Home点最小距离")));
    m_zones.setMaxDistance(TrainingSession::standardValue(entries, QStringLiteral("飞离Home点最大距离")));
    m_zones.setArrivalDistance(TrainingSession::standardValue(entries, QStringLiteral("到达Home点最大距离")));
}

void ReturnTraining::showFailure(int opening, const QString &msg)
{
    // A failure without a message stays silent.
    if (current(opening) && !msg.isEmpty())
        m_toasts.error(msg);
}

bool ReturnTraining::simulating() const { return m_simulation && m_simulation->isActive(); }

// The drill on the simulated drone: the same lost state and events, judged in the station.
void ReturnTraining::startSimulatedDrill()
{
    vehiclemodel::ReturnRules::Limits limits = m_simulation->drill().limits();
    // Only the arrival distance comes from the zones, so that the drill judges by the circle shown
    // on the map; the other limits stay as the drill has them. They are set before the start.
    limits.arrivalM = m_zones.arrivalDistance();
    m_simulation->drill().setLimits(limits);
    // If the drill does not start, the lost state is left as it was.
    if (m_simulation->startReturnDrill())
        setLost(true);
}

void ReturnTraining::simulateLoss()
{
    // The attempt check comes before the connection check, so a second press during an attempt is
    // ignored without a toast.
    if (!m_open || underWay() || !checkConnection())
        return;
    // Branches off before the drone and record steps, so a simulated loss posts nothing.
    if (simulating()) {
        startSimulatedDrill();
        return;
    }
    const QJsonObject drone = m_drones.selectedDrone(m_link.webSocket().droneSn);
    if (drone.isEmpty()) {
        m_toasts.error(QStringLiteral("无人机未连接"));
        return;
    }
    const Position position = m_link.position();
    const double arrival = m_zones.arrivalDistance();
    // An unknown distance counts as 0 and so as too close. With the default arrival distance of 15
    // m, 12 m is refused and exactly 15 m passes.
    const double homeDist = std::isfinite(position.homeDist) ? position.homeDist : 0;
    if (homeDist < arrival) {
        m_toasts.warning(QStringLiteral("无人机离起飞点水平距离不足") + QString::number(arrival) + QStringLiteral("米"));
        return;
    }
    // The distance test alone does not prove that there are coordinates to record: both the
    // drone's longitude and a home are needed.
    const auto home = m_zones.home();
    if (!position.hasLng() || !home) {
        m_toasts.warning(QStringLiteral("请重试"));
        return;
    }

    // Positions and zones are kept in GCJ-02 for the map, while the record carries WGS-84, so both
    // points are converted back.
    const geo::LngLat homeWgs = geo::gcj02ToWgs84(*home);
    const geo::LngLat lostWgs = geo::gcj02ToWgs84({position.lng, position.lat});
    QJsonObject record{{QStringLiteral("droneId"), drone.value(QLatin1String("id"))},
                       {QStringLiteral("homeLng"), homeWgs.lng},
                       {QStringLiteral("homeLat"), homeWgs.lat},
                       {QStringLiteral("lostLng"), lostWgs.lng},
                       {QStringLiteral("lostLat"), lostWgs.lat},
                       {QStringLiteral("lostHeight"), position.height},
                       {QStringLiteral("trainType"), kTrainType},
                       {QStringLiteral("teacherId"), m_session.teacherId()}};
    // Without students the record names none.
    if (!m_session.isStudent() && !m_queue.isEmpty())
        record.insert(QStringLiteral("studentId"), m_queue.currentId());

    const int opening = m_opening;
    // Set before sending: busy makes underWay() true, which blocks a second record while this one
    // is on its way.
    setBusy(true);
    auto sent = thenAlive(m_records.createRecord(record), this, [this, opening] {
        // After a close or a new opening this answer must not put the screen into the lost state;
        // close() and open() have already cleared busy.
        if (!current(opening))
            return;
        setBusy(false);
        setLost(true);
    });
    onFailedAlive(sent, this, [this, opening](const ServiceError &e) {
        if (!current(opening))
            return;
        // With busy cleared and lost never set, the button can be tried again.
        setBusy(false);
        showFailure(opening, e.msg());
    });
}

void ReturnTraining::onPrompt()
{
    if (!m_open)
        return;
    const QString key = m_link.voicePrompt().key;
    const QString text = returnprompts::text(key);
    // An unknown key gives an empty text, which also takes the previous prompt off the screen.
    setBroadcast(text);
    if (text.isEmpty())
        return; // a key this screen does not know changes nothing else
    if (m_speech)
        m_speech(text);

    if (key == QLatin1String(returnprompts::kStart)) {
        // A repeated start prompt is shown and spoken again but must not wipe the track and errors
        // gathered so far.
        if (m_returning)
            return;
        setReturning(true);
        // Goes before recording and the start point, as it removes key points too.
        m_track.clear();
        m_track.setRecording(true);
        const Position p = m_link.position();
        if (p.hasLng())
            m_track.addKeyPoint(p.lng, p.lat, p.height, kKindStart);
        // The errors of the previous attempt stay readable until this moment.
        setErrors({});
    }
    // "fail_return_time_out" adds "返航已超时"; the same error reported twice is listed twice.
    if (returnprompts::isError(key))
        setErrors(m_errors + QStringList{returnprompts::errorEntry(text)});
    if (key == QLatin1String(returnprompts::kPass) || key == QLatin1String(returnprompts::kFail))
        endAttempt();
}

void ReturnTraining::endAttempt()
{
    setLost(false);
    setReturning(false);
    // Moves on after a pass and a fail alike; an attempt cut short by onLink() does not come
    // through here, so its student stays current.
    m_queue.next();
    // The service records the result meanwhile: the counts come with the next fetch.
    m_afterResult = m_clock.after(kAfterResultMs, [this] {
        // If the next start prompt comes 0.5 s after the result, m_returning is true again when
        // the timer fires.
        if (!m_returning) // a new attempt that began meanwhile keeps recording
            m_track.setRecording(false);
        if (!m_session.isStudent()) {
            // Read when the timer fires, which is still the opening of the attempt: open() and
            // close() both cancel the timer.
            const int opening = m_opening;
            onFailedAlive(m_records.requestRecordList(), this,
                          [this, opening](const ServiceError &e) { showFailure(opening, e.msg()); });
        }
    });
}

// The link dropped while an attempt was under way: the service can no longer judge it, so it ends
// here, said so, with the map shown again; the teacher starts again once the link is back.
void ReturnTraining::onLink()
{
    // Without an attempt under way a dropped link passes silently here.
    if (!m_open || m_link.isConnected() || !underWay())
        return;
    m_afterResult.cancel();
    setBusy(false);
    setLost(false);
    setReturning(false);
    // Only the recording stops; the points drawn so far stay on the map.
    m_track.setRecording(false);
    m_toasts.warning(QStringLiteral("无人机连接已断开，本次应急返航训练已结束，请连接后重新开始"), kConnectToastMs);
}

void ReturnTraining::onReappear()
{
    if (!m_open)
        return;
    const QJsonObject point = m_link.reappear();
    const double lng = numberOf(point.value(QLatin1String("lng")));
    const double lat = numberOf(point.value(QLatin1String("lat")));
    // An event without a usable place leaves the lost state on.
    if (!std::isfinite(lng) || !std::isfinite(lat))
        return;
    // Ends the lost state only: m_returning stays, and the attempt goes on until its result.
    setLost(false);
    // The event's point comes from the service in WGS-84; the map is GCJ-02.
    const geo::LngLat at = geo::wgs84ToGcj02({lng, lat});
    // A received height of 12500 becomes 12.5 m. A missing one becomes NaN, and the point is still
    // marked.
    m_track.addKeyPoint(at.lng, at.lat, numberOf(point.value(QLatin1String("height"))) / 1000, kKindStart);
}

void ReturnTraining::onErrorPoint()
{
    const ErrorInfo e = m_link.errorInfo();
    // Emptied error information also arrives through this signal and must not end the lost state.
    if (!m_open || e.isEmpty() || !std::isfinite(e.lng) || !std::isfinite(e.lat))
        return;
    setLost(false);
    m_track.addKeyPoint(e.lng, e.lat, e.height / 1000, kKindError);
}

void ReturnTraining::onHome()
{
    const HomePosition h = m_link.home();
    // A closed screen takes no home, as setHome() would make the hidden zones visible again.
    if (m_open && h.hasLng() && std::isfinite(h.lat))
        m_zones.setHome({h.lng, h.lat});
}

void ReturnTraining::setLost(bool lost)
{
    // Keeps the UI events paired with real changes: the setLost(false) of open() publishes nothing
    // if the display was not lost.
    if (lost == m_lost)
        return;
    // Stored before the signal and the events, so that whoever reacts to them reads the new state.
    m_lost = lost;
    emit lostChanged();
    m_bus.publish(lost ? QStringLiteral("show-lost-bg") : QStringLiteral("hide-lost-bg"));
    m_bus.publish(lost ? QStringLiteral("hide-home-dir") : QStringLiteral("show-home-dir"));
}

void ReturnTraining::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ReturnTraining::setReturning(bool returning)
{
    if (returning == m_returning)
        return;
    m_returning = returning;
    emit returningChanged();
}

void ReturnTraining::setBroadcast(const QString &text)
{
    // The same prompt twice in a row gives no second signal, though onPrompt() speaks it again.
    if (text == m_broadcast)
        return;
    m_broadcast = text;
    emit broadcastChanged();
}

void ReturnTraining::setErrors(const QStringList &errors)
{
    if (errors == m_errors)
        return;
    m_errors = errors;
    emit errorListChanged();
}

} // namespace pelmora
