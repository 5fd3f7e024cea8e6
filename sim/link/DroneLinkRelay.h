#pragma once

#include "faults/LinkFaults.h"
#include "link/SimulatedDrone.h"
#include "vehiclemodel/Sticks.h"
#include "vehiclemodel/Wind.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace sim {

class School;
class TokenService;
class LinkConnection;
class ManualPilot;

// The drone link of the service: one simulated drone per serial, each streaming to every station
// that watches it, commands forwarded to its flight controller, emergency returns judged over it.
// Runs in real time on a 20 ms timer; the drones themselves advance in simulated steps.
class DroneLinkRelay : public QObject {
    Q_OBJECT
public:
    DroneLinkRelay(School &school, const TokenService &tokens, QObject *parent = nullptr);
    ~DroneLinkRelay() override;

    // A WebSocket upgraded at the link path; checked, then watched or closed with 1008.
    void accept(QWebSocket *socket);

    // Control operations; each returns an error text, empty on success.
    QString setFlight(const QString &sn, const QString &flight, std::optional<qint64> fieldId);
    QString setReplay(const QString &sn, std::vector<RecordedFrame> frames, double speed = 1);
    QString place(const QString &sn, GeoPoint at);
    // A person at the sticks: a drone flying anything else is first switched to the "manual" flight.
    QString setSticks(const QString &sn, const vehiclemodel::Sticks &sticks);
    QString setWind(const QString &sn, const vehiclemodel::WindSettings &wind);
    QString setManualMode(const QString &sn, int customMode);
    QString setFaults(const QString &sn, const LinkFaultMode &faults, bool nextConnectionOnly);
    QString startReturnExercise(const QString &sn, qint64 recordId);
    // The drone's flight-controller parameters as it holds them: {id: value}.
    std::optional<QJsonObject> droneParams(const QString &sn);
    std::optional<QJsonObject> droneState(const QString &sn);
    QJsonObject stats() const;

private:
    struct Entry {
        std::unique_ptr<SimulatedDrone> drone;
        LinkFaultMode faults;
        std::optional<LinkFaultMode> nextConnectionFaults;
        qint64 refuseUntilMs = 0;
        qint64 returnRecordId = 0;
        std::vector<LinkConnection *> watchers;
    };
    Entry *entry(const QString &sn); // created on first use for a drone of the school
    QString atTheSticks(const QString &sn, const std::function<void(SimulatedDrone &, ManualPilot &)> &apply);
    QString refusal(const QString &sn, const QString &token) const;
    void onText(LinkConnection *c, const QString &text);
    void onClosed(LinkConnection *c);
    void tick();
    qint64 nowMs() const { return m_clock.elapsed(); }

    School &m_school;
    const TokenService &m_tokens;
    std::map<QString, Entry> m_drones;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickMs = 0;
    quint64 m_ignoredCommands = 0;
    quint64 m_refusedConnections = 0;
    quint64 m_framesSent = 0;
};

} // namespace sim
