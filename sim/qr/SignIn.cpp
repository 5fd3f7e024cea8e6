/*
 * Runs QR sign-in as a small state machine over scenes kept in memory. createScene adds a waiting
 * scene; scan and signInWithPassword look it up through liveScene, which turns away unknown,
 * expired and finished ones, and a successful sign-in ends in complete, which leaves the token and
 * profile in the scene for a later status call to hand out. Wrong passwords are counted in a
 * separate table keyed by role and login, so a lock applies across scenes.
 */
#include "qr/SignIn.h"

#include "auth/Jwt.h"
#include "auth/PasswordHash.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>

namespace sim {

SignIn::SignIn(School &school, const TokenService &tokens, MsClock nowMs, QObject *parent)
    : QObject(parent), m_school(school), m_tokens(tokens), m_now(std::move(nowMs))
{
    // An empty clock falls back to the system time; passing one lets the caller control expiry and
    // locks.
    if (!m_now)
        m_now = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

bool SignIn::expired(const Scene &scene) const { return m_now() - scene.issuedAt >= sceneLifetimeMs; }

QString SignIn::createScene()
{
    // Forget scenes long past their expiry.
    const qint64 now = m_now();
    // Scenes between 300 s and 600 s old are kept so that status can still answer "expired"
    // instead of unknown.
    m_scenes.removeIf([now](const auto &it) { return now - it.value().issuedAt > 2 * sceneLifetimeMs; });
    QString id;
    // Draws again on a collision, because insert would overwrite the scene already stored under
    // that id.
    do {
        id = QString::number(QRandomGenerator::system()->bounded(Q_INT64_C(100000000000), Q_INT64_C(999999999999)));
    } while (m_scenes.contains(id));
    m_scenes.insert(id, Scene{State::Waiting, now, {}});
    emit sceneCreated(id);
    return id;
}

// The returned pointer refers into m_scenes, so finish using it before anything is inserted into
// or removed from that hash.
std::variant<SignIn::Scene *, QString> SignIn::liveScene(const QString &sceneId)
{
    const auto it = m_scenes.find(sceneId);
    if (it == m_scenes.end())
        return QStringLiteral("二维码不存在");
    if (expired(*it))
        return QStringLiteral("二维码已过期，请刷新");
    if (it->state == State::Success)
        return QStringLiteral("二维码已使用，请刷新");
    return &*it;
}

std::variant<QJsonObject, QString> SignIn::status(const QString &sceneId)
{
    const auto it = m_scenes.constFind(sceneId);
    if (it == m_scenes.constEnd())
        return QStringLiteral("二维码不存在");
    // Indexed by the numeric value of State, so the order must match the enum.
    static const char *names[] = {"waiting", "unbind", "success"};
    // Success is tested before expiry, so a client that polls late still receives the token for as
    // long as the scene is kept.
    const QString name = it->state != State::Success && expired(*it) ? QStringLiteral("expired")
                                                                      : QString::fromLatin1(names[int(it->state)]);
    return QJsonObject{{QStringLiteral("status"), name}, {QStringLiteral("info"), it->info}};
}

QJsonObject SignIn::complete(Scene &scene, const Account &account)
{
    scene.state = State::Success;
    scene.info = QJsonObject{{QStringLiteral("token"), m_tokens.issue(account)},
                             {account.role == Role::Teacher ? QStringLiteral("user") : QStringLiteral("student"),
                              m_school.accountJson(account)}};
    return scene.info;
}

SignIn::ScanResult SignIn::scan(const QString &sceneId, const QString &login)
{
    auto live = liveScene(sceneId);
    if (auto *error = std::get_if<QString>(&live))
        return {{}, *error};
    Scene &scene = *std::get<Scene *>(live);
    const auto account = m_school.accountByAnyLogin(login);
    if (!account)
        return {{}, QStringLiteral("账号不存在")};
    // An unbound account gets no token. The scene stays live, so a password sign-in on it can
    // still complete it and bind the account.
    if (!account->wechatBound) {
        scene.state = State::Unbind;
        return {QStringLiteral("unbind"), {}};
    }
    complete(scene, *account);
    return {QStringLiteral("success"), {}};
}

void SignIn::recordFailure(const QString &key)
{
    const qint64 now = m_now();
    // Many logins tried once each: forget those not locked now.
    if (m_attempts.size() > 10000)
        m_attempts.removeIf([now](const auto &it) { return it.value().lockedUntil <= now; });
    Attempts &a = m_attempts[key];
    // The fifth failure locks for 1 s, the sixth for 2 s and the ninth for 16 s; the fourteenth
    // would give 512 s and is cut to 300 s. Limiting the shift to 20 keeps the value far inside 64
    // bits.
    if (++a.failures >= freeAttempts)
        a.lockedUntil = now + std::min(firstLockMs << std::min(a.failures - freeAttempts, 20), maxLockMs);
}

std::variant<QJsonObject, SignIn::Refusal> SignIn::signInWithPassword(Role role, const QString &login, const QString &password,
                                                                      const QString &sceneId)
{
    const QString key = QString::number(int(role)) + QLatin1Char(':') + login;
    // Comes before the password check, so attempts made during a lock neither test the password
    // nor lengthen the lock.
    if (const auto it = m_attempts.constFind(key); it != m_attempts.constEnd() && it->lockedUntil > m_now()) {
        const qint64 wait = it->lockedUntil - m_now();
        // Rounds up to whole seconds: 1200 ms left is shown as 2.
        return Refusal{QStringLiteral("密码错误次数过多，请 %1 秒后再试").arg((wait + 999) / 1000), wait};
    }
    auto live = liveScene(sceneId);
    if (auto *error = std::get_if<QString>(&live))
        return Refusal{*error};
    Scene &scene = *std::get<Scene *>(live);
    // Unknown accounts cost the same key derivation, so the answer's timing does not tell which exist.
    const auto account = m_school.accountByLogin(role, login);
    if (!(account ? m_school.checkPassword(role, account->id, password) : verifyPasswordOfNobody(password))) {
        recordFailure(key);
        return Refusal{QStringLiteral("账号或密码错误")};
    }
    m_attempts.remove(key);
    // A scene scanned by an unbound phone binds that phone to the account that signed in.
    if (scene.state == State::Unbind)
        m_school.setWechatBound(role, account->id, true);
    return complete(scene, *account);
}

} // namespace sim
