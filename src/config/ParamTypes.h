#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace pelmora {

// The MAV_PARAM_TYPE names the vehicle reports and the codes a parameter write carries (1..10).
const QHash<QString, int> &mavParamTypeMap();

// The type code of a write of id: the cached entry's type name, else (no entry, no type, or a name
// the table lacks) the page's fallback name, looked up in mavParamTypeMap; 0 when neither is known.
int resolveTypeCode(const QJsonObject &params, const QString &id, const QString &fallbackType);

} // namespace pelmora
