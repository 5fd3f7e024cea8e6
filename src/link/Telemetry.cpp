/*
 * Converts a parameter entry to and from its JSON object; a missing or non-numeric value reads
 * back as NaN.
 */
#include "link/Telemetry.h"

namespace pelmora {

QJsonObject ParamEntry::toJson() const
{
    return QJsonObject{{QLatin1String("value"), value}, {QLatin1String("type"), type}};
}

ParamEntry ParamEntry::fromJson(const QJsonObject &o)
{
    return ParamEntry{o.value(QLatin1String("value")).toDouble(kNoValue), o.value(QLatin1String("type")).toString()};
}

} // namespace pelmora
