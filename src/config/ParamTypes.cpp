/*
 * Turns parameter type names into the numeric codes a write carries. The name in the link's cache
 * is tried against a fixed table first, and the page's fallback name decides only when that finds
 * nothing.
 */
#include "config/ParamTypes.h"

namespace pelmora {

const QHash<QString, int> &mavParamTypeMap()
{
    // Built once, on the first call; callers share the same table by reference.
    static const QHash<QString, int> map{
        {QStringLiteral("MAV_PARAM_TYPE_UINT8"), 1},  {QStringLiteral("MAV_PARAM_TYPE_INT8"), 2},
        {QStringLiteral("MAV_PARAM_TYPE_UINT16"), 3}, {QStringLiteral("MAV_PARAM_TYPE_INT16"), 4},
        {QStringLiteral("MAV_PARAM_TYPE_UINT32"), 5}, {QStringLiteral("MAV_PARAM_TYPE_INT32"), 6},
        {QStringLiteral("MAV_PARAM_TYPE_UINT64"), 7}, {QStringLiteral("MAV_PARAM_TYPE_INT64"), 8},
        {QStringLiteral("MAV_PARAM_TYPE_REAL32"), 9}, {QStringLiteral("MAV_PARAM_TYPE_REAL64"), 10},
    };
    return map;
}

int resolveTypeCode(const QJsonObject &params, const QString &id, const QString &fallbackType)
{
    // A cached name the table does not know counts as no name.
    const QString cached = params.value(id).toObject().value(QLatin1String("type")).toString();
    // With fallback MAV_PARAM_TYPE_REAL32, a cached MAV_PARAM_TYPE_INT8 gives 2, and an unknown
    // cached name gives 9.
    return mavParamTypeMap().value(cached, mavParamTypeMap().value(fallbackType, 0));
}

} // namespace pelmora
