#pragma once

// What the set-up pages' tests against pelmora-sim share: the demo simulator, the demo teacher's
// token, drone links over real sockets that are ready once the vehicle's identity and state have
// arrived, and set-up pages on such a link.
#include "support/SimProcess.h"
#include "support/SimRequest.h"

#include "app/QtClock.h"
#include "app/Toasts.h"
#include "link/DroneLinkStore.h"
#include "link/WebSocketLinkSocket.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class SimSetupCase : public QObject {
protected:
    static constexpr int kWaitMs = 20000;
    std::unique_ptr<testsupport::SimProcess> m_sim;
    QNetworkAccessManager m_nam;
    QString m_token;
    pelmora::QtClock m_clock;
    pelmora::Toasts *m_toasts = nullptr;

    // Starts the demo simulator and signs the demo teacher in; false when either fails.
    bool startSim()
    {
        m_toasts = new pelmora::Toasts(m_clock, this);
        m_sim = std::make_unique<testsupport::SimProcess>(QStringList{QStringLiteral("--demo")});
        if (!m_sim->ok()) {
            qWarning() << m_sim->error();
            return false;
        }
        m_token = testsupport::simToken(m_nam, m_sim->baseUrl(), false, kWaitMs);
        return !m_token.isEmpty();
    }
    QJsonObject http(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        return testsupport::simRequest(m_nam, m_sim->baseUrl(), verb, path, QJsonDocument(body).toJson(), kWaitMs);
    }
    // A link store on the simulator's drone link, not yet linked.
    std::unique_ptr<pelmora::DroneLinkStore> newLink()
    {
        auto store = std::make_unique<pelmora::DroneLinkStore>(m_clock, pelmora::WebSocketLinkSocket::factory());
        store->setServiceBaseUrl(m_sim->baseUrl().toString());
        store->setTokenProvider([this] { return m_token; });
        return store;
    }
    // Links sn on the store and waits until its identity and state have arrived.
    bool linkTo(pelmora::DroneLinkStore &store, const QString &sn)
    {
        QSignalSpy header(&store, &pelmora::DroneLinkStore::headerChanged);
        store.connect(sn);
        if (!header.wait(kWaitMs))
            return false;
        QSignalSpy status(&store, &pelmora::DroneLinkStore::sysStatusChanged);
        while (store.sysStatus().isEmpty() || store.sysStatus() == QStringLiteral("N/A"))
            if (!status.wait(kWaitMs))
                return false;
        return true;
    }
    // A set-up page on the link (name picks a parameter page's table), not yet opened.
    template <typename Page> std::unique_ptr<Page> page(pelmora::DroneLinkStore *link, const QString &name = {})
    {
        auto p = std::make_unique<Page>();
        p->setLink(link);
        p->setProperty("toasts", QVariant::fromValue(m_toasts));
        if (!name.isEmpty())
            p->setPage(name);
        return p;
    }
};
