#pragma once

#include "vehiclemodel/ReturnRules.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace pelmora {

class SimulatedDrone;

// The emergency-return drill on the simulated drone, judged in the station by the same rules the
// training service uses. It sends the training events the service would relay for the drill (start
// prompt, countdown ticks, reappearance and pass, or error point and fail) as drone-link frames.
// Home is the take-off point; the countdown runs on the drone's flight time, so a pause stops it.
class ReturnDrill : public QObject {
    Q_OBJECT
public:
    explicit ReturnDrill(SimulatedDrone &drone, QObject *parent = nullptr);

    void setLimits(const vehiclemodel::ReturnRules::Limits &limits) { m_rules.setLimits(limits); }
    const vehiclemodel::ReturnRules::Limits &limits() const { return m_rules.limits(); }
    // Starts the drill with the drone where it is now (a running drill starts afresh).
    void start();
    // Abandons a running drill without a result.
    void stop();
    bool isActive() const { return m_rules.active(); }

signals:
    // A training event as the drone link delivers it (compact JSON text).
    void frame(const QString &text);
    // The drill has ended, after its last frame.
    void finished(bool passed);

private:
    void judge();
    vehiclemodel::ReturnSample sample() const;
    QJsonObject point() const;
    void send(const QJsonObject &message);

    SimulatedDrone &m_drone;
    vehiclemodel::ReturnRules m_rules;
    QMetaObject::Connection m_stepped;
};

} // namespace pelmora
