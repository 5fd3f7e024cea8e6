#pragma once

// Value records of the drone link's telemetry state. Each is replaced whole on every update;
// a missing number is NaN (QML: isNaN) and a record that was never written reports isEmpty.
// Positions are GCJ-02 degrees, heights metres, speeds metres per second, angles degrees.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <limits>

namespace pelmora {

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Identity of the linked vehicle; every command is addressed with it.
struct VehicleHeader {
    Q_GADGET
    Q_PROPERTY(int systemId MEMBER systemId)
    Q_PROPERTY(int componentId MEMBER componentId)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    int systemId = 0;
    int componentId = 0;
    bool filled = false;
    bool isEmpty() const { return !filled; }
};

struct SystemTime {
    Q_GADGET
    Q_PROPERTY(double timestamp MEMBER timestamp) // milliseconds since 1970
    Q_PROPERTY(double boot MEMBER boot) // milliseconds since the flight controller started
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double timestamp = kNoValue;
    double boot = kNoValue;
    bool filled = false;
    bool isEmpty() const { return !filled; }
};

struct Battery {
    Q_GADGET
    Q_PROPERTY(double voltage MEMBER voltage) // volts, one decimal; NaN when 0 or unknown
    Q_PROPERTY(double current MEMBER current) // amperes, one decimal; NaN when 0 or unknown
    Q_PROPERTY(double remaining MEMBER remaining) // percent; NaN when negative or unknown
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double voltage = kNoValue;
    double current = kNoValue;
    double remaining = kNoValue;
    bool filled = false;
    bool isEmpty() const { return !filled; }
};

struct GpsInfo {
    Q_GADGET
    // A GPS_FIX_TYPE name (from GPS2_RAW) or a number 0..5 (from GPS_INPUT); invalid when absent.
    Q_PROPERTY(QVariant fixType MEMBER fixType)
    Q_PROPERTY(QString fixTypeLabel MEMBER fixTypeLabel) // "" when the value has no label
    Q_PROPERTY(double satellite MEMBER satellite)
    Q_PROPERTY(bool hasFixType READ hasFixType)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    QVariant fixType;
    QString fixTypeLabel;
    double satellite = kNoValue;
    bool filled = false;
    bool hasFixType() const { return fixType.isValid(); }
    bool isEmpty() const { return !filled; }
};

struct Position {
    Q_GADGET
    Q_PROPERTY(double lng MEMBER lng)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double alt MEMBER alt)
    Q_PROPERTY(double height MEMBER height) // above home
    Q_PROPERTY(double hSpeed MEMBER hSpeed)
    Q_PROPERTY(double vSpeed MEMBER vSpeed)
    Q_PROPERTY(double sx MEMBER sx) // east
    Q_PROPERTY(double sy MEMBER sy) // north
    Q_PROPERTY(double sz MEMBER sz) // down positive
    Q_PROPERTY(double homeDist MEMBER homeDist) // metres; NaN without home
    Q_PROPERTY(bool hasLng READ hasLng)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double lng = kNoValue;
    double lat = kNoValue;
    double alt = kNoValue;
    double height = kNoValue;
    double hSpeed = kNoValue;
    double vSpeed = kNoValue;
    double sx = kNoValue;
    double sy = kNoValue;
    double sz = kNoValue;
    double homeDist = kNoValue;
    bool filled = false;
    bool hasLng() const { return lng == lng; }
    bool isEmpty() const { return !filled; }
};

struct Attitude {
    Q_GADGET
    Q_PROPERTY(double yaw MEMBER yaw) // -180..180
    Q_PROPERTY(double pitch MEMBER pitch)
    Q_PROPERTY(double roll MEMBER roll)
    Q_PROPERTY(double yawSpeed MEMBER yawSpeed) // degrees per second
    Q_PROPERTY(bool hasYaw READ hasYaw)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double yaw = kNoValue;
    double pitch = kNoValue;
    double roll = kNoValue;
    double yawSpeed = kNoValue;
    bool filled = false;
    bool hasYaw() const { return yaw == yaw; }
    bool isEmpty() const { return !filled; }
};

struct HomePosition {
    Q_GADGET
    Q_PROPERTY(double lng MEMBER lng)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(bool hasLng READ hasLng)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double lng = kNoValue;
    double lat = kNoValue;
    bool filled = false;
    bool hasLng() const { return lng == lng; }
    bool isEmpty() const { return !filled; }
};

struct ExtraInfo {
    Q_GADGET
    Q_PROPERTY(double throttle MEMBER throttle) // percent
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double throttle = kNoValue;
    bool filled = false;
    bool isEmpty() const { return !filled; }
};

// A spoken prompt chosen by the service during a training exam.
struct VoicePromptEvent {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    QString key;
    bool filled = false;
    bool isEmpty() const { return !filled; }
};

struct CountdownEvent {
    Q_GADGET
    Q_PROPERTY(double timeTicker MEMBER timeTicker) // milliseconds left
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double timeTicker = kNoValue;
    bool filled = false;
    bool isEmpty() const { return !filled; }
};

// A fault the service judged during a training exam, at a point converted to GCJ-02.
struct ErrorInfo {
    Q_GADGET
    Q_PROPERTY(double timestamp MEMBER timestamp)
    Q_PROPERTY(double lng MEMBER lng)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(QVariant audioCode MEMBER audioCode)
    Q_PROPERTY(double angle MEMBER angle)
    Q_PROPERTY(double angleSpeed MEMBER angleSpeed)
    Q_PROPERTY(double horizontal MEMBER horizontal)
    Q_PROPERTY(double speed MEMBER speed)
    Q_PROPERTY(double vertical MEMBER vertical)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double timestamp = kNoValue;
    double lng = kNoValue;
    double lat = kNoValue;
    double height = kNoValue;
    QVariant audioCode;
    double angle = kNoValue;
    double angleSpeed = kNoValue;
    double horizontal = kNoValue;
    double speed = kNoValue;
    double vertical = kNoValue;
    bool filled = false;
    bool isEmpty() const { return !filled; }
};

// One entry of the parameter cache: the value the flight controller reported and its
// MAV_PARAM_TYPE name. In `params` entries appear as {"value": number, "type": string}.
struct ParamEntry {
    Q_GADGET
    Q_PROPERTY(double value MEMBER value)
    Q_PROPERTY(QString type MEMBER type)
public:
    double value = kNoValue;
    QString type;
    QJsonObject toJson() const;
    static ParamEntry fromJson(const QJsonObject &o);
};

// Flight-mode names, status labels and stage numbers used when no value was decoded yet.
inline constexpr auto kNoName = "N/A";

// The whole telemetry state of the link store.
struct Telemetry {
    VehicleHeader header;
    SystemTime time;
    Battery battery;
    GpsInfo gps;
    Position position;
    Attitude attitude;
    HomePosition home;
    double homeAngle = 0;
    QString modeName = QString::fromLatin1(kNoName);
    QString sysStatus = QString::fromLatin1(kNoName);
    ExtraInfo extra;
    QJsonObject params; // name -> {"value", "type"}
    QJsonObject motors; // SERVO_OUTPUT_RAW fields as received ("Servo1Raw" ...)
    QJsonObject rcChannels; // RC_CHANNELS fields as received ("Chan1Raw" ...)
    int magCalibStage = 0;
    VoicePromptEvent voicePrompt;
    CountdownEvent countdown;
    QJsonObject reappear; // the event's point as received
    ErrorInfo errorInfo;
};

} // namespace pelmora
