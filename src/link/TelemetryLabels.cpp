/*
 * Translates raw flight-controller values into Chinese display labels, and compass-calibration
 * stage names into numbers. The public functions hold no state: each scans one constant table, the
 * text ones through a shared helper. A value without an entry gives an empty string or stage 0, so
 * callers must handle those results themselves.
 */
#include "link/TelemetryLabels.h"

#include <array>
#include <utility>

namespace pelmora::labels {

namespace {

// Returns the label of the first entry whose key equals the given one exactly; names are compared
// case-sensitively. The labels are UTF-8 literals, hence fromUtf8.
template <typename Key>
QString lookup(const auto &table, const Key &key)
{
    for (const auto &[k, label] : table) {
        if (k == key)
            return QString::fromUtf8(label);
    }
    return {};
}

// The keys are doubles so that the reported number is compared without a cast: 3 finds a label,
// while 3.5 or 5 matches nothing instead of being truncated to a neighbour.
constexpr std::array<std::pair<double, const char *>, 16> kModes{{
    {3, "姿态模式"}, {4, "定点模式"}, {10, "自动起飞"}, {11, "自动悬停"}, {12, "自动返航"}, {15, "自动巡航"},
    {18, "指点飞行"}, {19, "降落"}, {20, "迫降"}, {21, "跟随"}, {23, "航点环绕"}, {24, "动平台起飞"},
    {25, "动平台降落"}, {26, "自主避障"}, {27, "控制"}, {28, "队形编队"},
}};

constexpr std::array<std::pair<QLatin1StringView, const char *>, 9> kStates{{
    {QLatin1StringView("MAV_STATE_UNINIT"), "未初始化"},
    {QLatin1StringView("MAV_STATE_BOOT"), "启动中"},
    {QLatin1StringView("MAV_STATE_CALIBRATING"), "校准中"},
    {QLatin1StringView("MAV_STATE_STANDBY"), "已上锁"},
    {QLatin1StringView("MAV_STATE_ACTIVE"), "已解锁"},
    {QLatin1StringView("MAV_STATE_CRITICAL"), "临界状态"},
    {QLatin1StringView("MAV_STATE_EMERGENCY"), "紧急状态"},
    {QLatin1StringView("MAV_STATE_POWEROFF"), "关闭"},
    {QLatin1StringView("MAV_STATE_FLIGHT_TERMINATION"), "终止中"},
}};

constexpr std::array<std::pair<QLatin1StringView, const char *>, 9> kFixNames{{
    {QLatin1StringView("GPS_FIX_TYPE_NO_GPS"), "无GPS"},
    {QLatin1StringView("GPS_FIX_TYPE_NO_FIX"), "无定位"},
    {QLatin1StringView("GPS_FIX_TYPE_2D_FIX"), "经纬定位"},
    {QLatin1StringView("GPS_FIX_TYPE_3D_FIX"), "经纬高定位"},
    {QLatin1StringView("GPS_FIX_TYPE_DGPS"), "差分GPS"},
    {QLatin1StringView("GPS_FIX_TYPE_RTK_FLOAT"), "RTK浮点解"},
    {QLatin1StringView("GPS_FIX_TYPE_RTK_FIXED"), "RTK固定解"},
    {QLatin1StringView("GPS_FIX_TYPE_STATIC"), "静态固定定位"},
    {QLatin1StringView("GPS_FIX_TYPE_PPP"), "精密单点定位"},
}};

// Coarser than the name table: 5 is a single RTK label, where the names tell float and fixed
// solutions apart.
constexpr std::array<std::pair<double, const char *>, 6> kFixNumbers{{
    {0, "无GPS"}, {1, "无定位"}, {2, "经纬定位"}, {3, "经纬高定位"}, {4, "差分GPS"}, {5, "RTK定位"},
}};

constexpr std::array<std::pair<QLatin1StringView, int>, 5> kMagStages{{
    {QLatin1StringView("VK_MAGCALIB_NONE"), 0},
    {QLatin1StringView("VK_MAGCALIB_XY"), 1},
    {QLatin1StringView("VK_MAGCALIB_XZ"), 2},
    {QLatin1StringView("VK_MAGCALIB_DONE"), 3},
    {QLatin1StringView("VK_MAGCALIB_FAIL"), 4},
}};

} // namespace

QString flightMode(double customMode)
{
    return lookup(kModes, customMode);
}

QString systemStatus(const QString &mavState)
{
    return lookup(kStates, mavState);
}

QString gpsFixByName(const QString &name)
{
    return lookup(kFixNames, name);
}

QString gpsFixByNumber(double fixType)
{
    return lookup(kFixNumbers, fixType);
}

int magCalibStage(const QString &name)
{
    for (const auto &[k, stage] : kMagStages) {
        if (k == name)
            return stage;
    }
    // An unknown name yields the same 0 as VK_MAGCALIB_NONE, so the result alone cannot tell the
    // two apart.
    return 0;
}

} // namespace pelmora::labels
