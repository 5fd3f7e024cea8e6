#pragma once

#include <QJsonObject>
#include <QString>

namespace sim {

// The service's own training events on the drone link (the relayed flight controller's messages are
// vehicle/VehicleMessages.h).
namespace linkmsg {

// Training-event kinds sent by the service itself.
enum TrainingEvent { VoicePrompt = 2, Countdown = 4, ErrorPoint = 5, Reappear = 6 };

QJsonObject voicePrompt(const QString &key);
QJsonObject countdown(qint64 msLeft);
// point: {timestamp, lng, lat, height}; value: {angle, angleSpeed, horizontal, speed, vertical}
QJsonObject errorPoint(const QJsonObject &point, const QString &audioCode, const QJsonObject &value);
QJsonObject reappear(const QJsonObject &point);

} // namespace linkmsg
} // namespace sim
