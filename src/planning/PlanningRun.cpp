/*
 * Drives one planning exercise as a small state machine: open() resets it, reading gives way to
 * answering when the first countdown completes, and an accepted answer or a refusal as already
 * answered ends it in markSubmitted(). submit() chains two requests, the picture upload and then
 * the answer, and m_busy stays set across both. Their callbacks capture m_opening and return early
 * once open() has run again, so a late reply can't touch the next run. The field checks share
 * m_messages, and SharedValues publishes the submitted flag while the screen is open.
 */
#include "planning/PlanningRun.h"

#include "app/Pending.h"
#include "app/SharedValues.h"
#include "app/Toasts.h"
#include "geo/Gcj02.h"
#include "planning/PathPlanningStore.h"
#include "service/CommonStore.h"
#include "service/RequestUtils.h"
#include "service/SessionStore.h"

#include <QJsonArray>
#include <cmath>

namespace pelmora {

namespace {
// Present in SharedValues from open() to close(): false at first, true once submitted, then
// deleted.
const QString kSubmittedKey = QStringLiteral("isSubmitted");

// A number typed into a speed field, or null when empty or not a finite number.
QVariant speedValue(const QVariant &value)
{
    // "12.5" gives 12.5 and "0" counts as filled in, while "abc" and "inf" give an invalid
    // QVariant, which fieldError() takes for a missing speed.
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && std::isfinite(v) && !value.toString().trimmed().isEmpty() ? QVariant(v) : QVariant();
}
} // namespace

PlanningRun::PlanningRun(Clock &clock, PathPlanningStore &store, CommonStore &common, SessionStore &session,
                         Toasts &toasts, SharedValues &shared, std::function<qint64()> wallNow, QObject *parent)
    : QObject(parent), m_store(store), m_common(common), m_session(session), m_toasts(toasts), m_shared(shared),
      m_wallNow(std::move(wallNow)), m_reading(clock, kReadingSeconds), m_answeringBar(clock, kAnsweringSeconds)
{
    // m_answering is set before the signal so that a listener calling phase() already gets
    // "answering".
    connect(&m_reading, &Countdown::completed, this, [this] {
        m_answering = true;
        emit phaseChanged();
        m_answeringBar.startTimer();
    });
    // Running out of time doesn't end the run: submit() doesn't test m_timeUp, so the answer can
    // still be sent.
    connect(&m_answeringBar, &Countdown::completed, this, [this] {
        m_timeUp = true;
        emit phaseChanged();
        m_toasts.error(QStringLiteral("时间到，请提交答题"));
    });
}

QJsonObject PlanningRun::buildAnswer(qint64 questionId, qint64 beginTime, qint64 finishedTime, const QString &imageUrl,
                                     const QVariantList &route, const QJsonObject &setting)
{
    // A route of three points gives the start point from the first and two entries in `points`.
    // The height and stay of the first point are not sent.
    QJsonArray points;
    for (const QVariant &v : route) {
        const QVariantMap p = v.toMap();
        const geo::LngLat wgs = geo::gcj02ToWgs84({p.value(QStringLiteral("lng")).toDouble(), p.value(QStringLiteral("lat")).toDouble()});
        points.append(QJsonObject{{QStringLiteral("longitude"), wgs.lng},
                                  {QStringLiteral("latitude"), wgs.lat},
                                  {QStringLiteral("height"), p.value(QStringLiteral("height")).toDouble()},
                                  {QStringLiteral("duration"), p.value(QStringLiteral("stay")).toDouble()}});
    }
    // For an empty route `start` has no members. Its values are then undefined, and QJsonObject
    // leaves out keys given an undefined value.
    const QJsonObject start = points.isEmpty() ? QJsonObject() : points.first().toObject();
    if (!points.isEmpty())
        points.removeFirst();
    return {{QStringLiteral("questionId"), questionId},
            {QStringLiteral("beginTime"), beginTime},
            {QStringLiteral("finishedTime"), finishedTime},
            {QStringLiteral("startPointLongitude"), start.value(QLatin1String("longitude"))},
            {QStringLiteral("startPointLatitude"), start.value(QLatin1String("latitude"))},
            {QStringLiteral("imageUrl"), imageUrl},
            {QStringLiteral("points"), points},
            {QStringLiteral("setting"), setting}};
}

void PlanningRun::setHorizontal(const QVariant &value)
{
    // Compared after conversion, so retyping 5 as "5.0" signals nothing. The field's message is
    // left as it is until checkField() or validate() runs.
    const QVariant v = speedValue(value);
    if (v == m_horizontal)
        return;
    m_horizontal = v;
    emit formChanged();
}

void PlanningRun::setVertical(const QVariant &value)
{
    const QVariant v = speedValue(value);
    if (v == m_vertical)
        return;
    m_vertical = v;
    emit formChanged();
}

void PlanningRun::setSwerve(const QString &value)
{
    // Text outside kTurningMethods is stored as empty, which the check below reports as missing.
    const QString v = kTurningMethods.contains(value) ? value : QString();
    if (v != m_swerve) {
        m_swerve = v;
        emit formChanged();
    }
    checkField(QStringLiteral("swerve")); // checked on every change
}

void PlanningRun::setClosed(bool closed)
{
    if (closed == m_closed)
        return;
    m_closed = closed;
    emit formChanged();
}

QJsonObject PlanningRun::setting() const
{
    // An empty speed goes out as JSON null, which is what fromVariant() makes of an invalid
    // QVariant.
    return {{QStringLiteral("horizontal"), QJsonValue::fromVariant(m_horizontal)},
            {QStringLiteral("vertical"), QJsonValue::fromVariant(m_vertical)},
            {QStringLiteral("swerve"), m_swerve},
            {QStringLiteral("closed"), m_closed}};
}

int PlanningRun::open(const QVariant &questionId)
{
    // The new number makes callbacks from an earlier opening return early. That is why m_busy can
    // be cleared below even with one of their requests still under way.
    ++m_opening;
    m_open = true;
    m_questionId = questionId;
    m_horizontal = m_vertical = QVariant();
    m_swerve.clear();
    m_closed = false;
    emit formChanged();
    setMessages({});
    if (m_submitted) {
        m_submitted = false;
        emit submittedChanged();
    }
    setBusy(false);
    m_beginTime = m_wallNow();
    m_answering = m_timeUp = false;
    // This countdown may still be running from an earlier opening; left going, it could set
    // m_timeUp during the new reading phase.
    m_answeringBar.pause();
    emit phaseChanged();
    m_reading.startTimer();
    m_shared.set(kSubmittedKey, false);
    return m_opening;
}

void PlanningRun::close(int opening)
{
    // Screens can overlap: once open() has returned 4, a late close(3) must not stop run 4.
    // Closing a run twice has no further effect.
    if (!m_open || (opening != 0 && opening != m_opening))
        return;
    m_open = false;
    m_reading.pause();
    m_answeringBar.pause();
    m_shared.del(kSubmittedKey);
}

QString PlanningRun::fieldError(const QString &key) const
{
    if (key == QLatin1String("horizontal") && !m_horizontal.isValid())
        return QStringLiteral("水平速度必填");
    if (key == QLatin1String("vertical") && !m_vertical.isValid())
        return QStringLiteral("垂直速度必填");
    if (key == QLatin1String("swerve") && m_swerve.isEmpty())
        return QStringLiteral("转弯方式必填");
    return {};
}

void PlanningRun::checkField(const QString &key)
{
    // Starts from the messages on show so that the other fields keep theirs, unlike validate(),
    // which builds the set anew.
    QVariantMap messages = m_messages;
    const QString error = fieldError(key);
    if (error.isEmpty())
        messages.remove(key);
    else
        messages.insert(key, error);
    setMessages(messages);
}

bool PlanningRun::validate()
{
    QVariantMap messages;
    for (const QString &key : {QStringLiteral("horizontal"), QStringLiteral("vertical"), QStringLiteral("swerve")})
        if (const QString error = fieldError(key); !error.isEmpty())
            messages.insert(key, error);
    setMessages(messages);
    return messages.isEmpty();
}

bool PlanningRun::requestClosed(bool on, bool closeable)
{
    if (on && !closeable) {
        m_toasts.error(QStringLiteral("航点数必须在2个以上"));
        // A closure set earlier is withdrawn too. If there was none, formChanged isn't emitted,
        // and the return value is what tells the caller.
        setClosed(false);
        return false;
    }
    setClosed(on);
    return on;
}

bool PlanningRun::mayLeave(int pointCount)
{
    // The first point is the take-off point, so a count of 1 means there are no waypoints yet.
    if (m_session.isStudent() && pointCount > 1 && !m_submitted) {
        m_toasts.warning(QStringLiteral("请完成答题"));
        return false;
    }
    return true;
}

void PlanningRun::submit(const QString &mapDataUrl, const QVariantList &route)
{
    // validate() stands last because it changes the messages on show; a call stopped by an earlier
    // test leaves them alone. Two points are the least: take-off and one waypoint.
    if (!m_open || !m_session.isStudent() || m_submitted || m_busy || route.size() < 2 || !validate())
        return;
    // Prepared before m_busy is set, so a picture that fails here leaves the form ready for
    // another try.
    const PreparedImage cover = prepareImage(mapDataUrl, 240, 240);
    if (!cover.ok()) {
        m_toasts.error(cover.error);
        return;
    }
    setBusy(true);
    const int opening = m_opening;
    const auto uploaded = thenAlive(m_common.uploadImageBytes(kCoverKind, cover.bytes, cover.mimeType), this,
                                    [this, route, opening](const QJsonObject &body) {
                                        if (opening != m_opening)
                                            return;
                                        const QJsonValue url = body.value(QLatin1String("data")).toObject().value(QLatin1String("fileUrl"));
                                        sendAnswer(url.toString(), route);
                                    });
    onFailedAlive(uploaded, this, [this, opening](const ServiceError &e) {
        if (opening != m_opening)
            return;
        setBusy(false);
        if (!e.message().isEmpty())
            m_toasts.error(e.message());
    });
}

void PlanningRun::sendAnswer(const QString &imageUrl, const QVariantList &route)
{
    // The finish time is read here, after the upload, so it includes the time the upload took. The
    // form values are also those of this moment, not of the call to submit().
    const QJsonObject answer = buildAnswer(m_questionId.toLongLong(), m_beginTime, m_wallNow(), imageUrl, route, setting());
    const int opening = m_opening;
    const auto sent = thenAlive(m_store.createAnswer(answer), this, [this, opening](const QJsonObject &body) {
        if (opening != m_opening)
            return;
        setBusy(false);
        // Comes before the verdict signal, so a listener that calls mayLeave() already gets true.
        markSubmitted();
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        QStringList reasons;
        for (const QJsonValue &e : data.value(QLatin1String("errors")).toArray())
            reasons << e.toObject().value(QLatin1String("message")).toString();
        emit verdict(data.value(QLatin1String("isPass")).toBool(), reasons);
    });
    onFailedAlive(sent, this, [this, opening](const ServiceError &e) {
        if (opening != m_opening)
            return;
        setBusy(false);
        if (e.hasMsg() && !e.msg().isEmpty())
            m_toasts.error(e.msg());
        // The service already holds an answer, so the run is locked as after a success, but no
        // verdict is emitted.
        if (e.code() == kAlreadyAnswered)
            markSubmitted();
    });
}

void PlanningRun::markSubmitted()
{
    // submit() doesn't wait for the answering phase, so either countdown may be running. A reading
    // one left going would complete and start the answering one.
    m_reading.pause();
    m_answeringBar.pause();
    if (!m_submitted) {
        m_submitted = true;
        emit submittedChanged();
    }
    // A reply can arrive after close(), which leaves m_opening unchanged. Setting the key then
    // would bring back what close() deleted.
    if (m_open)
        m_shared.set(kSubmittedKey, true);
}

void PlanningRun::setMessages(const QVariantMap &messages)
{
    if (messages == m_messages)
        return;
    m_messages = messages;
    emit messagesChanged();
}

void PlanningRun::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

} // namespace pelmora
