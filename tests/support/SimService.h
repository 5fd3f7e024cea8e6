#pragma once

// The station's service side against pelmora-sim, signed in with a demo account by password:
// settings and secrets in a temporary folder, the session, a REST client on a manual clock.
#include "app/ManualClock.h"
#include "service/RestClient.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "support/SimRequest.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {

struct SimService {
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    pelmora::FileSecretStore secrets{dir.filePath(QStringLiteral("secrets.json"))};
    pelmora::SessionStore session{settings, secrets};
    QNetworkAccessManager network;
    pelmora::ManualClock clock;
    pelmora::RestClient rest;

    explicit SimService(const QUrl &base) : rest(network, session, clock, base) {}

    // The demo teacher or the demo student; the session gets the token and a profile of the role.
    bool signIn(const QUrl &base, bool student, int waitMs = 10000)
    {
        const QString token = simToken(network, base, student, waitMs);
        if (token.isEmpty())
            return false;
        session.saveToken(token);
        session.setUserInfo(student ? QJsonObject{{"student", QJsonObject{{"id", 1}}}}
                                    : QJsonObject{{"user", QJsonObject{{"id", 1}, {"roles", QJsonArray{}}}}});
        return true;
    }
};

} // namespace testsupport
