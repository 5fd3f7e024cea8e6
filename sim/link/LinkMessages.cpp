/*
 * Builds the service's training events as JSON objects with a msgType and a data member.
 */
#include "link/LinkMessages.h"

namespace sim::linkmsg {

// Here data is the bare key, while the other events wrap theirs in an object.
QJsonObject voicePrompt(const QString &key)
{
    return {{QStringLiteral("msgType"), VoicePrompt}, {QStringLiteral("data"), key}};
}

QJsonObject countdown(qint64 msLeft)
{
    return {{QStringLiteral("msgType"), Countdown}, {QStringLiteral("data"), QJsonObject{{QStringLiteral("timeTicker"), msLeft}}}};
}

// The value object is passed through unchanged; ReturnJudge fills it with the measurements behind
// a failed return.
QJsonObject errorPoint(const QJsonObject &point, const QString &audioCode, const QJsonObject &value)
{
    return {{QStringLiteral("msgType"), ErrorPoint},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("point"), point},
                                                 {QStringLiteral("audioCode"), audioCode},
                                                 {QStringLiteral("value"), value}}}};
}

QJsonObject reappear(const QJsonObject &point)
{
    return {{QStringLiteral("msgType"), Reappear}, {QStringLiteral("data"), QJsonObject{{QStringLiteral("point"), point}}}};
}

} // namespace sim::linkmsg
