#pragma once

// The small world of the settings pages' Qt Quick tests and scenes: the real drone link store
// over a fake socket (manual clock), toasts, router and bus. QML reaches it as "ConfigWorld";
// it plays the training service's part of the link.

#include "LinkTestCase.h"

#include "app/ManualClock.h"
#include "app/Router.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "link/DroneLinkStore.h"
#include "shell/Stores.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

namespace configtest {

class ConfigWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::Stores *stores READ stores CONSTANT)
    Q_PROPERTY(QStringList toasts MEMBER m_toastsShown NOTIFY toastsChanged)
public:
    ConfigWorld()
    {
        m_link.setServiceBaseUrl(QStringLiteral("http://127.0.0.1:9/api"));
        m_link.setTokenProvider([] { return QStringLiteral("t"); });
        m_stores.bus = &m_bus;
        m_stores.router = &m_router;
        m_stores.toasts = &m_toasts;
        m_stores.link = &m_link;
        connect(&m_toasts, &pelmora::Toasts::shown, this, [this](const QString &kind, const QString &text) {
            m_toastsShown << kind + ':' + text;
            emit toastsChanged();
        });
    }

    pelmora::Stores *stores() { return &m_stores; }

    // Links the drone: socket open, identity (system id 1), a heartbeat with state.
    Q_INVOKABLE void connectDrone(const QString &state = QStringLiteral("MAV_STATE_STANDBY"))
    {
        m_link.connect(QStringLiteral("SN1"));
        m_sockets.last()->accept();
        m_sockets.last()->deliver(relayed(90991123, {{"system_id", 1}, {"component_id", 1}}));
        setState(state);
    }
    Q_INVOKABLE void setState(const QString &state)
    {
        m_sockets.last()->deliver(heartbeat(state));
    }
    Q_INVOKABLE void dropLink() { m_link.disconnect(); }
    // Delivers one telemetry message (RC_CHANNELS, SERVO_OUTPUT_RAW, the compass stage ...).
    Q_INVOKABLE void telemetry(int msgId, const QVariantMap &data)
    {
        m_sockets.last()->deliver(relayed(msgId, QJsonObject::fromVariantMap(data)));
    }
    Q_INVOKABLE void param(const QString &id, double value, const QString &type = QStringLiteral("MAV_PARAM_TYPE_UINT16"))
    {
        m_sockets.last()->deliver(relayed(22, {{"ParamId", id}, {"ParamValue", value}, {"ParamType", type}, {"ParamIndex", 0}}));
    }
    // Frames the station sent since the last clear: [{type, payload}].
    Q_INVOKABLE QVariantList sent() const
    {
        QVariantList list;
        if (m_sockets.last())
            for (const QString &f : m_sockets.last()->sent)
                list.append(QJsonDocument::fromJson(f.toUtf8()).object().toVariantMap());
        return list;
    }
    // The parameter writes since the last clear: [{id, value, code}].
    Q_INVOKABLE QVariantList writes() const
    {
        QVariantList list;
        for (const QVariant &f : sent()) {
            const QVariantMap m = f.toMap();
            if (m.value("type").toInt() != 23)
                continue;
            const QVariantMap p = m.value("payload").toMap();
            list.append(QVariantMap{{"id", p.value("ParamId")}, {"value", p.value("ParamValue")}, {"code", p.value("ParamType")}});
        }
        return list;
    }
    Q_INVOKABLE void clearSent()
    {
        if (m_sockets.last())
            m_sockets.last()->sent.clear();
    }
    Q_INVOKABLE void clearToasts()
    {
        m_toastsShown.clear();
        emit toastsChanged();
    }
    Q_INVOKABLE void advance(int ms) { m_clock.advance(ms); }

signals:
    void toastsChanged();

private:
    pelmora::ManualClock m_clock;
    testsupport::FakeSockets m_sockets;
    pelmora::DroneLinkStore m_link{m_clock, m_sockets.factory()};
    pelmora::UiBus m_bus;
    pelmora::Router m_router;
    pelmora::Toasts m_toasts{m_clock};
    pelmora::Stores m_stores;
    QStringList m_toastsShown;
};

} // namespace configtest
