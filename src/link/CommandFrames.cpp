/*
 * Builds the JSON text of the commands for the vehicle; sending is left to the caller. Each public
 * function lists its fields in order and passes them to frame, the motor test and the calibrations
 * by way of commandLong, which puts the target, the command number and the confirmation first. The
 * object is put together as text, and Qt's JSON writer is used only for the single values.
 */
#include "link/CommandFrames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <utility>

namespace pelmora::frames {

namespace {

using Field = std::pair<const char *, QJsonValue>;

constexpr int kParamRequestRead = 20;
constexpr int kParamRequestList = 21;
constexpr int kParamSet = 23;
constexpr int kCommandLong = 76;
constexpr int kCmdMotorTest = 209;
constexpr int kCmdPreflightCalibration = 241;

// The value is wrapped in an array for the JSON writer, and the brackets are cut off again: the
// string ABC becomes ["ABC"] and then "ABC", with its quotes and any escapes intact.
QString jsonText(const QJsonValue &v)
{
    const QByteArray array = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// QJsonObject sorts its keys; the payload keeps the documented order instead.
QString frame(int type, const QList<Field> &fields)
{
    QString payload;
    for (const auto &[key, value] : fields) {
        if (!payload.isEmpty())
            payload += u',';
        // Keys are written without escaping, so they must not contain quotes or backslashes.
        payload += u'"' + QLatin1String(key) + QLatin1String("\":") + jsonText(value);
    }
    // The payload is inserted last: a %1 inside a parameter name would otherwise be taken for a
    // place marker by the next arg().
    return QStringLiteral(R"({"type":%1,"payload":{%2}})").arg(type).arg(payload);
}

QString commandLong(const VehicleHeader &t, int command, const QList<Field> &params)
{
    return frame(kCommandLong, QList<Field>{{"TargetSystem", t.systemId},
                                            {"TargetComponent", t.componentId},
                                            {"Command", command},
                                            {"Confirmation", 0}}
                                   + params);
}

} // namespace

QString paramRequestList(const VehicleHeader &t)
{
    // For system 1 and component 1 this gives
    // {"type":21,"payload":{"TargetSystem":1,"TargetComponent":1}}.
    return frame(kParamRequestList, {{"TargetSystem", t.systemId}, {"TargetComponent", t.componentId}});
}

QString paramRequestRead(const VehicleHeader &t, const QString &paramId)
{
    // In MAVLink an index of -1 means that the parameter is looked up by its name.
    return frame(kParamRequestRead,
                 {{"TargetSystem", t.systemId}, {"TargetComponent", t.componentId}, {"ParamId", paramId}, {"ParamIndex", -1}});
}

QString paramSet(const VehicleHeader &t, const QString &paramId, double value, int typeCode)
{
    return frame(kParamSet, {{"TargetSystem", t.systemId},
                             {"TargetComponent", t.componentId},
                             {"ParamId", paramId},
                             {"ParamValue", value},
                             {"ParamType", typeCode}});
}

QString motorTest(const VehicleHeader &t, int motor, double throttle, double durationSec)
{
    // Param2 = 0 declares the throttle in Param3 to be a percentage; Param4 is the run time in
    // seconds.
    return commandLong(t, kCmdMotorTest,
                       {{"Param1", motor}, {"Param2", 0}, {"Param3", throttle}, {"Param4", durationSec}, {"Param5", 1}});
}

QString rcCalibration(const VehicleHeader &t, bool start)
{
    // The calibrations share one command number, and the parameter that is set selects the sensor,
    // so a frame must set only its own.
    return commandLong(t, kCmdPreflightCalibration, {{"Param4", start ? 1 : 2}});
}

QString levelCalibration(const VehicleHeader &t)
{
    return commandLong(t, kCmdPreflightCalibration, {{"Param5", 2}});
}

QString compassCalibration(const VehicleHeader &t)
{
    return commandLong(t, kCmdPreflightCalibration, {{"Param2", 1}});
}

} // namespace pelmora::frames
