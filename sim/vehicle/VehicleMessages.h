#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace sim {

class Vehicle;

// The flight controller's messages as the service relays them: {"msgType", "msgId", "data"} with the
// controller's fields under capitalised names. Each function builds one message from the vehicle's current state.
namespace linkmsg {

enum MsgId {
    Heartbeat = 0,
    SysStatus = 1,
    SystemTime = 2,
    ParamValue = 22,
    Attitude = 30,
    GlobalPositionInt = 33,
    ServoOutputRaw = 36,
    RcChannels = 65,
    VfrHud = 74,
    Gps2Raw = 124,
    GpsInput = 232,
    HomePosition = 242,
    MagCalibStage = 53000,
    Identity = 90991123,
};

QJsonObject relayed(int msgId, const QJsonObject &data);
QByteArray toFrame(const QJsonObject &message);

QJsonObject identity(const Vehicle &v);
QJsonObject heartbeat(const Vehicle &v);
QJsonObject sysStatus(const Vehicle &v);
QJsonObject systemTime(const Vehicle &v, qint64 unixMs);
QJsonObject attitude(const Vehicle &v);
QJsonObject globalPositionInt(const Vehicle &v);
QJsonObject servoOutputRaw(const Vehicle &v);
QJsonObject rcChannels(const Vehicle &v);
QJsonObject vfrHud(const Vehicle &v);
QJsonObject gps2Raw(const Vehicle &v);
QJsonObject homePosition(const Vehicle &v);
QJsonObject paramValue(const Vehicle &v, int index);
QJsonObject magCalibStage(const Vehicle &v);

} // namespace linkmsg
} // namespace sim
