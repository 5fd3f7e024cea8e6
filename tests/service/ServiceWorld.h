/*
 * Wires the real session store and REST client to a fake network and a manual clock. Members are
 * built in the order declared and take references to those above them, so that order must stay.
 * Settings and secrets lie in a temporary folder removed with the world.
 */
#pragma once

// A small service world for unit tests: fake network, session (fixed wall clock), manual clock,
// REST client.

#include "FakeNetwork.h"
#include "Jwt.h"
#include "app/ManualClock.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"

#include <QFuture>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

namespace testsupport {

constexpr qint64 kWorldNowMs = 1'800'000'000'000;

struct ServiceWorld {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    pelmora::FileSecretStore secrets{dir.filePath(QStringLiteral("secrets.json"))};
    pelmora::SessionStore session{settings, secrets, [] { return kWorldNowMs; }};
    FakeNetwork network;
    pelmora::ManualClock clock;
    pelmora::RestClient rest{network, session, clock, QUrl(QStringLiteral("http://127.0.0.1:9/api"))};
    int authFailures = 0;

    ServiceWorld()
    {
        rest.registerAuthFailureHandler([this] { ++authFailures; });
    }

    // Expires one hour after the session's fixed time: 1,800,000,000 + 3,600 seconds.
    QString validToken(const QString &subject) const { return jwtExpiring(kWorldNowMs / 1000 + 3600, subject); }

    void signIn(const QString &subject, const QJsonObject &userInfo)
    {
        session.saveToken(validToken(subject));
        session.setUserInfo(userInfo);
        session.snapshotTeacher();
    }
};

// The error a finished future failed with, if any.
template <typename T> std::optional<pelmora::ServiceError> failureOf(QFuture<T> future)
{
    // Asking an unfinished future for its result would block the test.
    if (!future.isFinished())
        return std::nullopt;
    try {
        // Rethrows the stored exception; types other than ServiceError pass on to the caller.
        future.waitForFinished();
        future.result();
    } catch (const pelmora::ServiceError &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace testsupport
