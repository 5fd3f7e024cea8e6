#pragma once

#include "school/School.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <variant>

namespace sim {

class TokenService;

// QR sign-in scenes: a scene is issued waiting, becomes "unbind" when scanned by an account whose WeChat is not
// bound yet and "success" (with a token and the profile) when scanned by a bound account or completed by a
// password sign-in. Scenes expire 300 s after issue.
class SignIn : public QObject {
    Q_OBJECT
public:
    using MsClock = std::function<qint64()>;
    static constexpr qint64 sceneLifetimeMs = 300 * 1000;
    // After this many wrong passwords in a row an account is locked, first for firstLockMs, doubling with each
    // further failure up to maxLockMs. A success clears the count.
    static constexpr int freeAttempts = 5;
    static constexpr qint64 firstLockMs = 1000;
    static constexpr qint64 maxLockMs = 5 * 60 * 1000;

    SignIn(School &school, const TokenService &tokens, MsClock nowMs = {}, QObject *parent = nullptr);

    // A new scene id (digits).
    QString createScene();
    // {status, info}; status "waiting", "unbind", "success" or "expired". An unknown scene gives an error text.
    std::variant<QJsonObject, QString> status(const QString &sceneId);
    struct ScanResult {
        QString status; // "unbind" or "success"; empty on failure
        QString error;
    };
    // The phone of login (teacher phone or student serial) scans the scene.
    ScanResult scan(const QString &sceneId, const QString &login);
    struct Refusal {
        QString msg;
        qint64 retryAfterMs = 0; // > 0: the account is locked for this long; the password was not tried
    };
    // Password sign-in bound to a scene; gives {token, user|student} or why not.
    std::variant<QJsonObject, Refusal> signInWithPassword(Role role, const QString &login, const QString &password,
                                                          const QString &sceneId);

signals:
    void sceneCreated(const QString &sceneId);

private:
    enum class State { Waiting, Unbind, Success };
    struct Scene {
        State state = State::Waiting;
        qint64 issuedAt = 0;
        QJsonObject info;
    };
    // The live scene, or an error text.
    std::variant<Scene *, QString> liveScene(const QString &sceneId);
    QJsonObject complete(Scene &scene, const Account &account);
    bool expired(const Scene &scene) const;

    School &m_school;
    const TokenService &m_tokens;
    MsClock m_now;
    QHash<QString, Scene> m_scenes;
    struct Attempts {
        int failures = 0;
        qint64 lockedUntil = 0;
    };
    void recordFailure(const QString &key);
    QHash<QString, Attempts> m_attempts; // by role and login, known accounts or not
};

} // namespace sim
