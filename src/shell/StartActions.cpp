/*
 * Turns the --link and --route options into actions once the session is valid. run() parks them in
 * m_pending, and actWhenSignedIn(), called directly or by a queued isValidChanged, takes them out
 * when it can act. Routes then open one at a time on a timer, while linking first loads the drone
 * list and ends in a connect or a toast. A 401 from that list puts the serial back into m_pending,
 * so the next sign-in resumes the link.
 */
#include "shell/StartActions.h"

#include "app/Pending.h"
#include "app/Router.h"
#include "app/Toasts.h"
#include "link/DroneLinkStore.h"
#include "service/AuthStore.h"
#include "service/DroneStore.h"
#include "service/SessionStore.h"

#include <QCommandLineParser>

namespace pelmora {

namespace {
const QString kLink = QStringLiteral("link");
const QString kRoute = QStringLiteral("route");
constexpr int kToastMs = 8000;
} // namespace

void StartOptions::addTo(QCommandLineParser &parser)
{
    parser.addOption({kLink, QStringLiteral("Link the drone with serial SN once signed in (the QR sign-in opens first "
                                            "when nobody is)."),
                      QStringLiteral("SN")});
    parser.addOption({kRoute, QStringLiteral("Open PATH after start-up and sign-in, for example "
                                             "/edu/praxis-flight/1/train. Given more than once, the routes are "
                                             "visited in order, each after the previous screen has settled."),
                      QStringLiteral("PATH")});
}

StartOptions StartOptions::from(const QCommandLineParser &parser)
{
    QStringList routes;
    for (const QString &route : parser.values(kRoute))
        if (!route.trimmed().isEmpty())
            routes << route.trimmed();
    // For a repeated option value() returns the last one, so "--link A --link B" links B. Without
    // --link it is empty, which means no linking.
    return {parser.value(kLink).trimmed(), routes};
}

StartActions::StartActions(Clock &clock, SessionStore &session, AuthStore &auth, DroneStore &drones,
                           DroneLinkStore &link, Router &router, Toasts &toasts, QObject *parent)
    : QObject(parent), m_session(session), m_auth(auth), m_drones(drones), m_link(link), m_router(router),
      m_toasts(toasts), m_clock(clock)
{
    // Queued: a sign-in saves the token first and the profile and teacher snapshot after it.
    connect(&m_session, &SessionStore::isValidChanged, this, &StartActions::actWhenSignedIn, Qt::QueuedConnection);
}

void StartActions::run(const StartOptions &options)
{
    m_pending = options;
    // An unknown route is told at once rather than after the sign-in, and left out of the visits; a
    // scratch router keeps this one still.
    m_pending.routes.removeAll(QString());
    m_pending.routes.removeIf([this](const QString &route) {
        if (Router().navigate(route))
            return false;
        m_toasts.error(QStringLiteral("无法打开页面 %1：没有这个页面").arg(route), kToastMs, true);
        return true;
    });
    actWhenSignedIn();
}

void StartActions::actWhenSignedIn()
{
    // The signal also fires on sign-out and on later sign-ins, when nothing is left to do.
    if (m_pending.isEmpty())
        return;
    if (!m_session.isValid()) {
        // m_pending stays filled here, so the next isValidChanged comes back to it. The isOpen
        // check keeps repeated calls from reopening a sign-in already on screen.
        if (!m_auth.isOpen())
            m_auth.open();
        return;
    }
    // Emptied before acting, so another isValidChanged cannot carry out the same options twice.
    const StartOptions options = std::exchange(m_pending, {});
    m_routesLeft = options.routes;
    openNextRoute();
    if (!options.linkSn.isEmpty())
        linkDrone(options.linkSn);
}

void StartActions::openNextRoute()
{
    if (m_routesLeft.isEmpty())
        return;
    m_router.navigate(m_routesLeft.takeFirst());
    // The first route opens at once and the timer runs only while more remain: three routes open
    // at about 0, 2000 and 4000 ms.
    if (!m_routesLeft.isEmpty())
        m_settling = m_clock.after(SettleMs, [this] { openNextRoute(); });
}

// Links only a drone of the teacher's list that is online, so a mistyped serial is told as such.
void StartActions::linkDrone(const QString &sn)
{
    // Keeps isPending() true during the request; both outcomes below clear it first.
    m_checkingDrone = true;
    const auto listed = thenAlive(m_drones.getDroneList(), this, [this, sn](const QJsonObject &) {
        m_checkingDrone = false;
        // The reply itself is ignored: the record is looked up by serial in the store. Only an
        // isOnline of exactly false counts as offline.
        const QJsonObject drone = m_drones.selectedDrone(sn);
        if (drone.isEmpty())
            m_toasts.error(QStringLiteral("无人机 %1 不在无人机列表中，未能连接").arg(sn), kToastMs, true);
        else if (drone.value(QLatin1String("isOnline")) == QJsonValue(false))
            m_toasts.warning(QStringLiteral("无人机 %1 不在线，未能连接").arg(sn), kToastMs, true);
        else
            m_link.connect(sn);
    });
    onFailedAlive(listed, this, [this, sn](const ServiceError &e) {
        m_checkingDrone = false;
        // A refused sign-in has been cleared: link after the next one.
        if (e.code() == 401) {
            // Only the serial goes back, since the routes were already taken over by m_routesLeft.
            m_pending.linkSn = sn;
            actWhenSignedIn();
            return;
        }
        const QString reason = e.message().isEmpty() ? QStringLiteral("无人机列表获取失败") : e.message();
        m_toasts.error(QStringLiteral("%1，未能连接无人机 %2").arg(reason, sn), kToastMs, true);
    });
}

} // namespace pelmora
