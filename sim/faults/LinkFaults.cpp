/*
 * Converts link fault settings between JSON and LinkFaultMode, and supplies the broken frames that
 * the "malformed" setting names. fromJson() works in stages: it refuses unknown keys, reads each
 * known key by its member's type, then checks values that depend on more than the type. The first
 * failure sets the message and yields nothing, so a caller never gets a half-read mode. Absent
 * keys keep the struct's defaults.
 */
#include "faults/LinkFaults.h"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace sim {

namespace {
// Reads one optional key into out, with the accepted JSON type chosen by T. An absent key succeeds
// and leaves out alone, whereas an explicit null is an error. On failure a bool or string member
// may already be overwritten, so the caller has to discard the whole struct. error must not be
// null.
template<typename T>
bool read(const QJsonObject &json, const char *key, T &out, QString *error)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>) {
        ok = v.isBool();
        out = v.toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
        ok = v.isString();
        out = v.toString();
    } else {
        // Whole numbers within T (signed members take -1 for "never"); nothing is converted out of range.
        const double d = v.toDouble();
        ok = v.isDouble() && d == std::floor(d) && d >= (std::is_unsigned_v<T> ? 0 : -1)
            && d <= double(std::numeric_limits<T>::max());
        if (ok)
            out = T(d);
    }
    if (!ok)
        *error = QStringLiteral("bad value for %1").arg(QLatin1String(key));
    return ok;
}

// Has to stay in step with the reads in fromJson() and the keys in toJson(): a key missing here is
// refused as unknown, and one listed here but not read would be silently ignored.
const char *const kKeys[] = {"ignorePing", "closeAfterMs", "closeAfterAnswer", "closeCode", "refuseForMs", "malformed",
                             "duplicate", "delayMs", "silent", "errorsCount1", "errorsCount2", "errorsCount3", "compassFails"};
} // namespace

std::optional<LinkFaultMode> LinkFaultMode::fromJson(const QJsonObject &json, QString *error)
{
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char *k) { return it.key() == QLatin1String(k); })) {
            *error = QStringLiteral("unknown key %1").arg(it.key());
            return std::nullopt;
        }
    LinkFaultMode m;
    // The chain stops at the first bad value, so the message names that key.
    const bool ok = read(json, "ignorePing", m.ignorePing, error) && read(json, "closeAfterMs", m.closeAfterMs, error)
        && read(json, "closeAfterAnswer", m.closeAfterAnswer, error) && read(json, "closeCode", m.closeCode, error)
        && read(json, "refuseForMs", m.refuseForMs, error)
        && read(json, "malformed", m.malformed, error) && read(json, "duplicate", m.duplicate, error)
        && read(json, "delayMs", m.delayMs, error) && read(json, "silent", m.silent, error)
        && read(json, "errorsCount1", m.errorsCount1, error) && read(json, "errorsCount2", m.errorsCount2, error)
        && read(json, "errorsCount3", m.errorsCount3, error) && read(json, "compassFails", m.compassFails, error);
    if (!ok)
        return std::nullopt;
    // Empty means no injection. Checking the kind here matters because malformed::frame() reports
    // an unknown one only by returning an empty frame.
    if (!m.malformed.isEmpty() && !malformed::kinds().contains(m.malformed)) {
        *error = QStringLiteral("unknown malformed kind %1").arg(m.malformed);
        return std::nullopt;
    }
    // Close codes a WebSocket peer accepts from a server.
    const bool validCode = (m.closeCode >= 1000 && m.closeCode <= 1003) || (m.closeCode >= 1007 && m.closeCode <= 1011)
        || (m.closeCode >= 3000 && m.closeCode <= 4999);
    if (!validCode || m.delayMs < 0 || m.delayMs > 60000) {
        *error = QStringLiteral("closeCode must be 1000-1003, 1007-1011 or 3000-4999; delayMs 0..60000");
        return std::nullopt;
    }
    return m;
}

QJsonObject LinkFaultMode::toJson() const
{
    // Writes the same keys fromJson() accepts, so the result can be read back. The fault words go
    // through qint64 because a quint32 above 2147483647 would not fit an int.
    return {{QStringLiteral("ignorePing"), ignorePing},     {QStringLiteral("closeAfterMs"), closeAfterMs},
            {QStringLiteral("closeAfterAnswer"), closeAfterAnswer},
            {QStringLiteral("closeCode"), closeCode},       {QStringLiteral("refuseForMs"), refuseForMs},
            {QStringLiteral("malformed"), malformed},       {QStringLiteral("duplicate"), duplicate},
            {QStringLiteral("delayMs"), delayMs},           {QStringLiteral("silent"), silent},
            {QStringLiteral("errorsCount1"), qint64(errorsCount1)}, {QStringLiteral("errorsCount2"), qint64(errorsCount2)},
            {QStringLiteral("errorsCount3"), qint64(errorsCount3)}, {QStringLiteral("compassFails"), compassFails}};
}

namespace malformed {

QStringList kinds()
{
    return {QStringLiteral("not-json"), QStringLiteral("not-object"), QStringLiteral("wrong-types"),
            QStringLiteral("huge-numbers"), QStringLiteral("non-finite"), QStringLiteral("deep-nesting")};
}

// Each name in kinds() needs a branch here. The frames fail at different depths: some are not JSON
// at all, others parse and only break a reader that trusts their shape or values.
QByteArray frame(const QString &kind)
{
    if (kind == QLatin1String("not-json"))
        return QByteArrayLiteral("{\"msgType\":1,\"msgId\":33,\"data\":{\"Lat\":");
    if (kind == QLatin1String("not-object"))
        return QByteArrayLiteral("[1,33,{\"Lat\":0}]");
    if (kind == QLatin1String("wrong-types"))
        return QByteArrayLiteral("{\"msgType\":\"1\",\"msgId\":33,\"data\":{\"Lat\":\"north\",\"Lon\":null,\"RelativeAlt\":[1],"
                                 "\"Vx\":{},\"Vy\":true}}");
    // Valid JSON whose values overflow narrower types; 9007199254740993 is 2^53 + 1, which a
    // double cannot hold exactly.
    if (kind == QLatin1String("huge-numbers"))
        return QByteArrayLiteral("{\"msgType\":1,\"msgId\":33,\"data\":{\"Lat\":1e300,\"Lon\":-1e300,\"Alt\":1e308,"
                                 "\"RelativeAlt\":9007199254740993,\"Vx\":1e200,\"Vy\":-1e200,\"Vz\":1e250}}");
    // NaN and Infinity are not JSON literals, and 1e999 is beyond the range of a double.
    if (kind == QLatin1String("non-finite"))
        return QByteArrayLiteral("{\"msgType\":1,\"msgId\":1,\"data\":{\"VoltageBattery\":NaN,\"CurrentBattery\":Infinity,"
                                 "\"BatteryRemaining\":1e999}}");
    if (kind == QLatin1String("deep-nesting")) {
        const int depth = 5000;
        return QByteArrayLiteral("{\"msgType\":1,\"msgId\":65,\"data\":") + QByteArray(depth, '[') + QByteArray(depth, ']')
            + QByteArrayLiteral("}");
    }
    return {};
}

} // namespace malformed
} // namespace sim
