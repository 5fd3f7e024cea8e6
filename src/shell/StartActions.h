#pragma once

#include <QObject>
#include <QString>

class QCommandLineParser;

namespace pelmora {

class AuthStore;
class DroneLinkStore;
class DroneStore;
class Router;
class SessionStore;
class Toasts;

// What the station is told to do once started: link a drone (--link SN), open a route (--route PATH).
struct StartOptions {
    QString linkSn;
    QString route;
    bool isEmpty() const { return linkSn.isEmpty() && route.isEmpty(); }

    // The options on the command line, for --help and for reading them back.
    static void addTo(QCommandLineParser &parser);
    static StartOptions from(const QCommandLineParser &parser);
};

// Carries out the start options once someone is signed in. With nobody signed in it opens the QR
// sign-in first and acts after a sign-in succeeds. An unknown route or serial is told in a toast and
// changes nothing else, so the station stays usable.
class StartActions : public QObject {
    Q_OBJECT
public:
    StartActions(SessionStore &session, AuthStore &auth, DroneStore &drones, DroneLinkStore &link, Router &router,
                 Toasts &toasts, QObject *parent = nullptr);

    void run(const StartOptions &options);
    // True while options wait for a sign-in or for the drone list.
    bool isPending() const { return !m_pending.isEmpty() || m_checkingDrone; }

private:
    void actWhenSignedIn();
    void openRoute(const QString &path);
    void linkDrone(const QString &sn);

    SessionStore &m_session;
    AuthStore &m_auth;
    DroneStore &m_drones;
    DroneLinkStore &m_link;
    Router &m_router;
    Toasts &m_toasts;
    StartOptions m_pending;
    bool m_checkingDrone = false;
};

} // namespace pelmora
