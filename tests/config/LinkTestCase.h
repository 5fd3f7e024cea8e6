#pragma once

// The base of the settings pages' unit tests: the real drone link store over a fake socket in
// virtual time, the toasts it raised ("kind:text"), and the frames the station sent.

#include "link/FakeLinkSocket.h"

#include "app/ManualClock.h"
#include "app/Toasts.h"
#include "link/DroneLinkStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <memory>

namespace configtest {

// One frame as the service relays it from the drone.
inline QString relayed(int msgId, const QJsonObject &data)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"msgType", 1}, {"msgId", msgId}, {"data", data}}).toJson(QJsonDocument::Compact));
}

inline QString heartbeat(const QString &state)
{
    return relayed(0, {{"CustomMode", 0}, {"SystemStatus", state}});
}

class LinkTestCase : public QObject {
protected:
    std::unique_ptr<pelmora::ManualClock> clock;
    std::unique_ptr<testsupport::FakeSockets> sockets;
    std::unique_ptr<pelmora::DroneLinkStore> link;
    std::unique_ptr<pelmora::Toasts> toasts;
    QStringList shown;

    // Call from the test's init() and cleanup() slots.
    void setUpLink()
    {
        clock = std::make_unique<pelmora::ManualClock>();
        sockets = std::make_unique<testsupport::FakeSockets>();
        link = std::make_unique<pelmora::DroneLinkStore>(*clock, sockets->factory());
        link->setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/api"));
        link->setTokenProvider([] { return QStringLiteral("t"); });
        toasts = std::make_unique<pelmora::Toasts>(*clock);
        shown.clear();
        connect(toasts.get(), &pelmora::Toasts::shown, this,
                [this](const QString &kind, const QString &text) { shown << kind + ':' + text; });
    }
    void tearDownLink()
    {
        link.reset();
        toasts.reset();
        sockets.reset();
        clock.reset();
    }

    testsupport::FakeLinkSocket *socket() { return sockets->last(); }

    // Links the drone: socket open, identity (system id 1), a heartbeat with state; forgets what was sent.
    void connectLink(const QString &state = QStringLiteral("MAV_STATE_STANDBY"))
    {
        link->connect(QStringLiteral("SN1"));
        socket()->accept();
        socket()->deliver(relayed(90991123, {{"system_id", 1}, {"component_id", 1}}));
        socket()->deliver(heartbeat(state));
        socket()->sent.clear();
    }

    // A page of the given type on this link, with the toasts, showing page name when given.
    template <typename Page> std::unique_ptr<Page> makePage(const QString &name)
    {
        auto p = std::make_unique<Page>();
        p->setLink(link.get());
        p->setProperty("toasts", QVariant::fromValue(toasts.get()));
        if (!name.isEmpty())
            p->setPage(name);
        return p;
    }

    // The payloads of the frames of one message type the station sent since the last clear.
    QList<QJsonObject> sentOfType(int type) const
    {
        QList<QJsonObject> out;
        for (const QString &f : sockets->last()->sent) {
            const QJsonObject frame = QJsonDocument::fromJson(f.toUtf8()).object();
            if (frame.value("type").toInt() == type)
                out << frame.value("payload").toObject();
        }
        return out;
    }
};

} // namespace configtest
