#pragma once

#include "app/Clock.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace pelmora {

class AuthStore;
class DroneLinkStore;
class DroneStore;
class Router;
class SessionStore;
class Toasts;

// What the station is told to do once started: link a drone (--link SN), open routes (--route PATH,
// given once or more: the routes are visited in order).
struct StartOptions {
    QString linkSn;
    QStringList routes;
    bool isEmpty() const { return linkSn.isEmpty() && routes.isEmpty(); }

    // The options on the command line, for --help and for reading them back.
    static void addTo(QCommandLineParser &parser);
    static StartOptions from(const QCommandLineParser &parser);
};

// Carries out the start options once someone is signed in. With nobody signed in it opens the QR
// sign-in first and acts after a sign-in succeeds. Several routes are visited one after the other,
// each once the previous screen has settled (SettleMs), as a user would click through them. An
// unknown route or serial is told in a toast and changes nothing else, so the station stays usable.
class StartActions : public QObject {
    Q_OBJECT
public:
    // Time a screen is given to open (its entry animation and first requests) before the next route.
    static constexpr int SettleMs = 2000;

    StartActions(Clock &clock, SessionStore &session, AuthStore &auth, DroneStore &drones, DroneLinkStore &link,
                 Router &router, Toasts &toasts, QObject *parent = nullptr);

    void run(const StartOptions &options);
    // True while options wait for a sign-in, for the drone list or to visit their next route.
    bool isPending() const { return !m_pending.isEmpty() || m_checkingDrone || !m_routesLeft.isEmpty(); }

private:
    void actWhenSignedIn();
    void openNextRoute();
    void linkDrone(const QString &sn);

    SessionStore &m_session;
    AuthStore &m_auth;
    DroneStore &m_drones;
    DroneLinkStore &m_link;
    Router &m_router;
    Toasts &m_toasts;
    Clock &m_clock;
    StartOptions m_pending;
    QStringList m_routesLeft;
    TimerHandle m_settling;
    bool m_checkingDrone = false;
};

} // namespace pelmora
