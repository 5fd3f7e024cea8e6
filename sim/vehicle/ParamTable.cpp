#include "vehicle/ParamTable.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
const QString U8 = QStringLiteral("MAV_PARAM_TYPE_UINT8");
const QString U16 = QStringLiteral("MAV_PARAM_TYPE_UINT16");
const QString U32 = QStringLiteral("MAV_PARAM_TYPE_UINT32");
const QString I32 = QStringLiteral("MAV_PARAM_TYPE_INT32");
const QString R32 = QStringLiteral("MAV_PARAM_TYPE_REAL32");

// Factory values of a 4-arm training quadcopter on a 4S battery.
std::vector<ParamTable::Param> factoryParams()
{
    auto p = [](const char *id, double v, double lo, double hi, const QString &t) {
        return ParamTable::Param{QString::fromLatin1(id), v, lo, hi, t};
    };
    return {
        // attitude, heading and filter tuning
        p("MC_RP_ANG_KP", 450, 200, 800, U16),
        p("MC_RSPD_KP", 90, 30, 200, U16),
        p("MC_PSPD_KP", 90, 30, 200, U16),
        p("MC_RSPD_KD", 6, 0, 20, U16),
        p("MC_PSPD_KD", 6, 0, 20, U16),
        p("TILT_ANG_MAX", 30, 10, 45, U16),
        p("MC_YAW_ANG_KP", 400, 200, 800, U16),
        p("MC_YSPD_KP", 150, 50, 400, U16),
        p("MC_YSPD_KD", 3, 0, 20, U16),
        p("IMU_GFLT_TYPE", 2, 0, 5, U16),
        p("IMU_AFLT_TYPE", 1, 0, 5, U16),
        p("MC_MIN_THR", 0.1, 0.05, 0.25, R32),
        // position controller
        p("MC_PXY_KP", 60, 20, 150, U16),
        p("MC_VXY_KP", 120, 80, 200, U16),
        p("MC_VXY_KI", 4, 0, 20, U16),
        p("MC_VXY_KD", 2, 0, 20, U16),
        p("MC_VZ_KP", 400, 300, 500, U16),
        p("MC_AZ_KP", 10, 5, 20, U16),
        p("MC_AZ_KI", 8, 5, 20, U16),
        p("MC_JERKXY_MAX", 12, 8, 20, U16),
        p("WIND_COMP_KP", 0.5, 0, 1, R32),
        p("LADRC_EN", 0, 0, 1, U16),
        // installation offsets (cm) and directions (degrees)
        p("IMU_ATT_YOFF0", 0, -180, 180, R32),
        p("IMU_PXOFF", 0, -1000, 1000, I32),
        p("IMU_PYOFF", 0, -1000, 1000, I32),
        p("IMU_PZOFF", 0, -1000, 1000, I32),
        p("RTK_H_COMP", 0, -180, 180, R32),
        p("RTK_ANT_XOFF", 0, -1000, 1000, I32),
        p("RTK_ANT_YOFF", 12, -1000, 1000, I32),
        p("RTK_ANT_ZOFF", 8, -1000, 1000, I32),
        p("GPS_ANT_XOFF", 0, -1000, 1000, I32),
        p("GPS_ANT_YOFF", -6, -1000, 1000, I32),
        p("GPS_ANT_ZOFF", 10, -1000, 1000, I32),
        // frame layout
        p("AIRFRAME", 42, 0, 99, U16),
        // motion limits
        p("AUTO_VELU_MAX", 3, 0.5, 8, R32),
        p("AUTO_VELD_MAX", 1.5, 0.2, 5, R32),
        p("MC_XY_CRUISE", 8, 2, 25, R32),
        p("PREC_LAND_ERR", 0.2, 0.05, 1, R32),
        p("AUTO_VELV_LND", 0.4, 0.2, 0.6, R32),
        p("MAN_VELU_MAX", 3, 1, 10, R32),
        p("MAN_VELD_MAX", 2, 1, 10, R32),
        p("MAN_VELH_MAX", 10, 2, 20, R32),
        p("RC_ATT_EN", 1, 0, 1, U16),
        // ground-station flight settings and fail-safe
        p("TOF_ALT_M", 3, 1, 5000, R32),
        p("RTL_ALT_M", 30, 1, 5000, R32),
        p("ALT_LIM_UP1", 120, 5, 10000, U16),
        p("MAX_HOR_DIST", 500, 0, 100000, U32),
        p("RTL_HEAD_MODE", 0, 0, 2, U16),
        p("WP_FP_ALT_MODE", 0, 0, 1, U8),
        p("GCS_DISCONT_DT", 10, 0, 600, U16),
        p("GCS_DISC_CRUISE", 0, 0, 1, U32),
        p("RCFAIL_LOT_T", 5, 0, 600, U16),
        // battery protection
        p("VOLT1_LOW_VAL", 14.8, 0, 1000, R32),
        p("VOLT2_LOW_VAL", 14.0, 0, 1000, R32),
        p("FS_CONF_A", 0x21, 0, 255, U32),
    };
}
} // namespace

ParamTable::ParamTable() : m_params(factoryParams()) {}

int ParamTable::indexOf(const QString &id) const
{
    for (size_t i = 0; i < m_params.size(); ++i)
        if (m_params[i].id == id)
            return int(i);
    return -1;
}

std::optional<double> ParamTable::value(const QString &id) const
{
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    return m_params[size_t(i)].value;
}

double ParamTable::valueOr(const QString &id, double fallback) const { return value(id).value_or(fallback); }

int ParamTable::set(const QString &id, double value)
{
    const int i = indexOf(id);
    if (i < 0 || !std::isfinite(value))
        return i;
    Param &p = m_params[size_t(i)];
    double v = std::clamp(value, p.min, p.max);
    if (isIntegerType(p.type))
        v = std::round(v);
    p.value = v;
    return i;
}

bool ParamTable::isIntegerType(const QString &type) { return !type.endsWith(QLatin1String("REAL32")) && !type.endsWith(QLatin1String("REAL64")); }

QString ParamTable::typeName(int code)
{
    static const char *names[] = {"UINT8", "INT8", "UINT16", "INT16", "UINT32", "INT32", "UINT64", "INT64", "REAL32", "REAL64"};
    if (code < 1 || code > 10)
        return {};
    return QStringLiteral("MAV_PARAM_TYPE_") + QLatin1String(names[code - 1]);
}

} // namespace sim
