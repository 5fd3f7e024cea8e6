/*
 * Signs a user in by QR code. open calls refresh, which fetches a code with its scene id and then
 * starts a repeating poll of that scene's status. Each answer goes through handleStatus, which
 * starts the expiry countdown or passes the received data to signIn; signIn fills the session and
 * closes the dialog. The last fetched code is shared state: the image, the polls and both password
 * logins take their values from it. Replies arrive later than the calls, so m_open is checked
 * before one may start polling or act on a status.
 */
#include "service/AuthStore.h"

#include "service/Endpoints.h"
#include "app/Pending.h"
#include "service/RequestUtils.h"
#include "service/RestClient.h"
#include "service/ServiceLog.h"
#include "service/SessionStore.h"

#include <QJsonArray>

namespace pelmora {

namespace {
// An absent key and an explicit JSON null count alike as missing.
bool present(const QJsonValue &v) { return !v.isUndefined() && !v.isNull(); }
} // namespace

AuthStore::AuthStore(RestClient &rest, SessionStore &session, Clock &clock, std::function<void()> precondition,
                     QObject *parent)
    : QObject(parent), m_rest(rest), m_session(session), m_clock(clock), m_precondition(std::move(precondition))
{
}

QString AuthStore::qrImage() const
{
    const QString code = m_qrInfo.value(QLatin1String("qrCode")).toString();
    return code.isEmpty() ? QString() : QStringLiteral("data:image/jpeg;base64,") + code;
}

// Goes through QVariant so that a numeric id works too: 42 becomes "42", where a direct toString()
// on the JSON value would give an empty string.
QString AuthStore::sceneIdText() const { return m_qrInfo.value(QLatin1String("sceneId")).toVariant().toString(); }

QFuture<QJsonObject> AuthStore::getMpQrCode()
{
    const auto reply = m_rest.getInstance(false).get(endpoints::QrCode);
    return thenAlive(reply, this, [this](const QJsonObject &body) {
        const QJsonObject data = body.value(QLatin1String("data")).toObject();
        QJsonObject info = pickKeys(data, {QStringLiteral("qrCode"), QStringLiteral("sceneId")});
        // A code that is not text, such as null, is dropped, so it compares equal to a reply
        // without one.
        if (!info.value(QLatin1String("qrCode")).isString())
            info.remove(QStringLiteral("qrCode"));
        if (info != m_qrInfo) {
            m_qrInfo = info;
            emit qrInfoChanged();
        }
        // Callers get the whole data object, not just the two keys kept here.
        return data;
    });
}

QFuture<QJsonObject> AuthStore::getScanCodeStatus(const QString &sceneId)
{
    RequestOptions options;
    options.query.addQueryItem(QStringLiteral("sceneId"), sceneId);
    return m_rest.getInstance(false).get(endpoints::QrStatus, options).then([](const QJsonObject &body) {
        return body.value(QLatin1String("data")).toObject();
    });
}

QFuture<QJsonObject> AuthStore::loginBySn(const QJsonObject &credentials)
{
    QJsonObject body = pickKeys(credentials, {QStringLiteral("sn"), QStringLiteral("password")});
    // Uses the scene of the last fetched code, or an empty string before the first fetch. The
    // reply is handed back whole; no token is saved here.
    body.insert(QStringLiteral("sceneId"), sceneIdText());
    return m_rest.getInstance(false).post(endpoints::StudentToken, body);
}

QFuture<QJsonObject> AuthStore::loginByPhone(const QJsonObject &credentials)
{
    QJsonObject body = pickKeys(credentials, {QStringLiteral("phone"), QStringLiteral("password")});
    body.insert(QStringLiteral("sceneId"), sceneIdText());
    return m_rest.getInstance(false).post(endpoints::UserToken, body);
}

void AuthStore::open()
{
    // Opening twice signals once, but each call fetches a fresh code.
    if (!m_open) {
        m_open = true;
        emit isOpenChanged();
    }
    refresh();
}

void AuthStore::refresh()
{
    // Lets the binding notice appear again after a refresh, even if the scene id is the same.
    m_noticedScenes.clear();
    setExpired(false);
    setLoading(true);
    const auto fetched = thenAlive(getMpQrCode(), this, [this](const QJsonObject &) {
        // The dialog may have closed while the code was on its way; polling must not start then,
        // as the close that would stop it has already happened.
        if (m_open) {
            resetCountdown();
            m_poll = m_clock.every(kPollMs, [this] { poll(); });
        }
        setLoading(false);
    });
    // Without this a failed fetch would leave the loading state on.
    onFailedAlive(fetched, this, [this](const ServiceError &) { setLoading(false); });
}

void AuthStore::close()
{
    m_poll.cancel();
    resetCountdown();
    if (m_open) {
        m_open = false;
        emit isOpenChanged();
    }
}

void AuthStore::poll()
{
    // Remembered with the request, so the answer is matched to the scene it was asked for even if
    // a refresh has replaced the code since.
    const QString sceneId = sceneIdText();
    const auto answered = thenAlive(getScanCodeStatus(sceneId), this, [this, sceneId](const QJsonObject &status) {
        // Answers still on their way when the dialog closed change nothing.
        if (m_open)
            handleStatus(sceneId, status);
    });
    // A failed poll changes nothing; the next one comes anyway. The log names neither the
    // address nor the scene.
    onFailedAlive(answered, this, [](const ServiceError &e) {
        qCInfo(lcService).nospace().noquote() << "QR status poll failed: HTTP " << e.httpStatus() << ", code " << e.code()
                                    << (e.hasMsg() ? ", " + e.msg() : QString());
    });
}

void AuthStore::handleStatus(const QString &sceneId, const QJsonObject &status)
{
    const QString s = status.value(QLatin1String("status")).toString();
    if (s == QLatin1String("unbind")) {
        // The same status can come back with every poll. Without this check each one would show
        // the notice again and restart the countdown, which might then never run out.
        if (m_noticedScenes.contains(sceneId))
            return;
        m_noticedScenes.insert(sceneId);
        emit toast(QStringLiteral("info"), QStringLiteral("请在手机上完成绑定"), 10000, true);
        startCountdown();
    } else if (s == QLatin1String("success")) {
        signIn(status.value(QLatin1String("info")).toObject());
    }
}

void AuthStore::signIn(const QJsonObject &info)
{
    const QJsonValue token = info.value(QLatin1String("token"));
    // Without a usable token the session stays untouched and the dialog stays open.
    if (!token.isString() || token.toString().isEmpty()) {
        emit toast(QStringLiteral("error"), QStringLiteral("登录失败，请刷新二维码后重试"), 3000, false);
        return;
    }
    m_session.saveToken(token.toString());
    const QJsonValue student = info.value(QLatin1String("student"));
    const QJsonValue user = info.value(QLatin1String("user"));
    // Student and user are stored separately, so a missing one is not passed on as null.
    if (present(student))
        m_session.setUserInfo({{QStringLiteral("student"), student}});
    if (present(user))
        m_session.setUserInfo({{QStringLiteral("user"), user}});
    // Comes after the token and user data are stored, so that the snapshot follows this sign-in's
    // values.
    m_session.snapshotTeacher();
    emit toast(QStringLiteral("success"), QStringLiteral("登录成功"), 5000, false);
    // The callback is optional, and calling an empty std::function would throw.
    if (m_precondition)
        m_precondition();
    // Also stops the polls; otherwise another success answer would sign in a second time.
    close();
}

void AuthStore::startCountdown()
{
    // Cancels a countdown already running, so the new one starts from the full time.
    resetCountdown();
    m_tick = m_clock.every(1000, [this] {
        m_countdown = qMax(0, m_countdown - 1);
        emit countdownChanged();
        // Listeners hear of 0 first and of the expiry after it; from 1, a single tick signals
        // both.
        if (m_countdown == 0) {
            m_tick.cancel();
            setExpired(true);
        }
    });
}

void AuthStore::resetCountdown()
{
    m_tick.cancel();
    // Signals only a real change. The expired flag is left alone here; refresh clears it.
    if (m_countdown != kExpirySeconds) {
        m_countdown = kExpirySeconds;
        emit countdownChanged();
    }
}

void AuthStore::setLoading(bool on)
{
    if (on != m_loading) {
        m_loading = on;
        emit loadingChanged();
    }
}

void AuthStore::setExpired(bool on)
{
    if (on != m_expired) {
        m_expired = on;
        emit expiredChanged();
    }
}

} // namespace pelmora
