#pragma once

#include "link/Telemetry.h"

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <optional>

namespace pelmora {

// Link frames larger than this are dropped unparsed; a relayed message is a few hundred bytes.
inline constexpr qsizetype kMaxLinkFrameChars = 256 * 1024;

// A non-zero fault word of SYS_STATUS: word 1..3 and its value (-1 when the value is not an integer).
struct FaultWord {
    int word = 0;
    qint64 value = 0;
};

// What one link message replaces. Only the members the message carries are set; derived values
// that depend on the current state (homeDist, homeAngle, the GPS_INPUT rule) are left to VehicleState.
struct LinkUpdate {
    enum class Kind {
        Malformed, // not a JSON object (or too large): changes nothing
        Telemetry, // msgType 1: restarts the staleness timer, whatever its id
        TrainingEvent, // msgType 2, 4, 5, 6
        Ignored, // another msgType
    };
    Kind kind = Kind::Malformed;

    std::optional<VehicleHeader> header;
    std::optional<SystemTime> time;
    std::optional<Battery> battery;
    QList<FaultWord> faults;
    std::optional<GpsInfo> gps;
    bool gpsFromInput = false; // GPS_INPUT fills gps only while it has no fixType
    std::optional<Position> position;
    std::optional<Attitude> attitude;
    std::optional<HomePosition> home;
    std::optional<QString> modeName;
    std::optional<QString> sysStatus;
    std::optional<ExtraInfo> extra;
    std::optional<std::pair<QString, ParamEntry>> param;
    std::optional<QJsonObject> motors;
    std::optional<QJsonObject> rcChannels;
    std::optional<int> magCalibStage;
    std::optional<VoicePromptEvent> voicePrompt;
    std::optional<CountdownEvent> countdown;
    std::optional<ErrorInfo> errorInfo;
    std::optional<QJsonObject> reappear;
};

// Decodes one inbound link frame. Never throws: anything that is not a JSON object beginning
// with "{" is Malformed, and missing or mistyped fields give the neutral values.
LinkUpdate decodeLinkFrame(QStringView text);
LinkUpdate decodeLinkFrameUtf8(const QByteArray &utf8);

} // namespace pelmora
