#pragma once

#include "app/Clock.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <functional>

namespace pelmora {

class RestClient;
class SessionStore;

// Sign-in: the QR code shown last (`qrInfo`), the password sign-ins bound to its scene, and the
// QR dialog's flow (refresh, polling every 2000 ms while open, the 300 s expiry, success).
class AuthStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QJsonObject qrInfo READ qrInfo NOTIFY qrInfoChanged)
    // "data:image/jpeg;base64,..." of `qrCode`, or "" while there is none.
    Q_PROPERTY(QString qrImage READ qrImage NOTIFY qrInfoChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool expired READ expired NOTIFY expiredChanged)
    // Seconds left of the expiry countdown (300 while it does not run).
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
public:
    static constexpr int kPollMs = 2000;
    static constexpr int kExpirySeconds = 300;

    // precondition: reloads the reference data after a successful sign-in.
    AuthStore(RestClient &rest, SessionStore &session, Clock &clock, std::function<void()> precondition,
              QObject *parent = nullptr);

    QJsonObject qrInfo() const { return m_qrInfo; }
    QString qrImage() const;
    bool isOpen() const { return m_open; }
    bool loading() const { return m_loading; }
    bool expired() const { return m_expired; }
    int countdown() const { return m_countdown; }

    // Sets `qrInfo` from the answer's `data` and completes with it.
    QFuture<QJsonObject> getMpQrCode();
    // Completes with the answer's `data`, or {} when absent: {status, info}.
    QFuture<QJsonObject> getScanCodeStatus(const QString &sceneId);
    // {sn, password} / {phone, password} from credentials, plus the shown scene.
    QFuture<QJsonObject> loginBySn(const QJsonObject &credentials);
    QFuture<QJsonObject> loginByPhone(const QJsonObject &credentials);

    // The QR dialog: open shows it and fetches a code; refresh fetches a new one (the expired
    // overlay's click); close stops polling and the countdown and hides it.
    Q_INVOKABLE void open();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void close();

signals:
    void qrInfoChanged();
    void isOpenChanged();
    void loadingChanged();
    void expiredChanged();
    void countdownChanged();
    void toast(const QString &kind, const QString &text, int durationMs, bool closable);

private:
    QString sceneIdText() const;
    void poll();
    void handleStatus(const QString &sceneId, const QJsonObject &status);
    void signIn(const QJsonObject &info);
    void startCountdown();
    void resetCountdown();
    void setLoading(bool on);
    void setExpired(bool on);

    RestClient &m_rest;
    SessionStore &m_session;
    Clock &m_clock;
    std::function<void()> m_precondition;
    QJsonObject m_qrInfo;
    bool m_open = false;
    bool m_loading = false;
    bool m_expired = false;
    int m_countdown = kExpirySeconds;
    QSet<QString> m_noticedScenes;
    TimerHandle m_poll;
    TimerHandle m_tick;
};

} // namespace pelmora
