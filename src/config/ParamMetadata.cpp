/*
 * Holds the fixed description of the editable parameters: page, group, label, control, range,
 * options and the type to fall back on. A small builder assembles the rows into one constant table
 * on first use, and the lookup functions search it linearly by page and id. Pages have a second,
 * smaller table with their behaviour flags. Nothing here changes after it is built, so references
 * and pointers into the tables stay valid while the program runs.
 */
#include "config/ParamMetadata.h"

#include <QVariantList>
#include <cmath>

namespace pelmora {

namespace {

// MAVLink's own names for parameter types, stored in each row as its fallbackType.
const QString U8 = QStringLiteral("MAV_PARAM_TYPE_UINT8");
const QString U16 = QStringLiteral("MAV_PARAM_TYPE_UINT16");
const QString U32 = QStringLiteral("MAV_PARAM_TYPE_UINT32");
const QString I32 = QStringLiteral("MAV_PARAM_TYPE_INT32");
const QString R32 = QStringLiteral("MAV_PARAM_TYPE_REAL32");

// These keys are compared as exact strings. Flight and Battery must equal the names that
// FlightSettingsPage and BatterySettingsPage pass to setPage(), or the lookups find no rows for
// them.
const QString Tuning = QStringLiteral("ParamSettingView");
const QString Mechanism = QStringLiteral("MechanismSettingView");
const QString Flight = QStringLiteral("FlightSettingView");
const QString Battery = QStringLiteral("BatterySettingView");
const QString Install = QStringLiteral("InstallSettingView");
const QString Layout = QStringLiteral("LayoutSettingView");

// Parameters edited on two pages.
const QString CruiseSpeed = QStringLiteral("MC_XY_CRUISE");
// Shared constants keep the id identical in both rows. The rows still differ: the mechanism page
// falls back to REAL32 for these two speeds and the flight page to UINT32, so a lookup needs the
// page as well as the id.
const QString ManualSpeed = QStringLiteral("MAN_VELH_MAX");

// Builds one row.
struct Row {
    // The row being built. Each setter changes it and returns the same Row, so calls can be
    // chained on a temporary; the finished row is copied out before that temporary ends.
    ParamMeta m;
    Row(const QString &page, int group, const QString &id, const char *label, const QString &type)
    {
        m.page = page;
        m.group = group;
        m.id = id;
        m.label = QString::fromUtf8(label);
        m.fallbackType = type;
    }
    // The step defaults to whole numbers; a fractional range such as 0 to 1 has to name its own
    // step, as WIND_COMP_KP does with 0.1.
    Row &slider(double lo, double hi, double step = 1)
    {
        m.control = ParamControl::Slider;
        m.min = lo;
        m.max = hi;
        m.step = step;
        return *this;
    }
    // Unlike slider(), this requires a step and a unit. An infinite upper limit is allowed and
    // stands for no maximum, as in the distance limit.
    Row &number(double lo, double hi, double step, const char *unit)
    {
        m.control = ParamControl::Number;
        m.min = lo;
        m.max = hi;
        m.step = step;
        m.unit = QString::fromUtf8(unit);
        return *this;
    }
    Row &options(const QList<ParamOption> &options, ParamControl control = ParamControl::Options)
    {
        m.control = control;
        m.options = options;
        // Option lists need not be sorted, so first and last are only a starting point that the
        // loop widens. For 0, 90, 180, -90 the range starts as 0 to -90 and ends as -90 to 180. An
        // empty list gives 0 to 0 without touching first() or last().
        m.min = options.isEmpty() ? 0 : options.first().value;
        m.max = options.isEmpty() ? 0 : options.last().value;
        for (const ParamOption &o : options) {
            m.min = std::min(m.min, o.value);
            m.max = std::max(m.max, o.value);
        }
        return *this;
    }
    Row &hint(const char *text)
    {
        m.hint = QString::fromUtf8(text);
        return *this;
    }
    // For controls whose own setter takes no unit, such as the tilt angle slider.
    Row &unit(const char *text)
    {
        m.unit = QString::fromUtf8(text);
        return *this;
    }
    Row &shown(ParamDisplay display, const char *name = nullptr)
    {
        m.display = display;
        // Without a name the field keeps its default, so a row can set its display form alone.
        if (name)
            m.confirmName = QString::fromUtf8(name);
        return *this;
    }
    Row &inlineOptions()
    {
        m.inlineOptions = true;
        return *this;
    }
    // The implicit conversion lets buildTable() list Row chains directly where ParamMeta values
    // are expected.
    operator ParamMeta() const { return m; }
};

// The text of each option is its own value: a count of 6 gives 0 to 5.
QList<ParamOption> numbered(int count)
{
    QList<ParamOption> list;
    for (int i = 0; i < count; ++i)
        list.append({double(i), QString::number(i)});
    return list;
}

QList<ParamOption> texts(std::initializer_list<const char *> list)
{
    QList<ParamOption> options;
    // The value is the position in the list, because size() is read before the append: three texts
    // get 0, 1 and 2. These are the values of the parameter, so reordering or inserting a text
    // changes what the existing choices mean; new ones belong at the end.
    for (const char *t : list)
        options.append({double(options.size()), QString::fromUtf8(t)});
    return options;
}

const char *const kSelfLevel = "数值越大，自稳能力越强，过大会造成自激震荡";
const char *const kDamping = "数值越大，抑制晃动能力越强";
// The bracketed numbers 0 to 5 are the values made by numbered(6) for the row that shows this
// hint, so the two have to change together.
const char *const kPropellers = "桨叶尺寸：\n>36(0)  28~36(1)  22~28(2)\n18~22(3)  12~18(4)  <12(5)";

// Row order matters, since pageParams() returns the rows of a page in the order they stand here.
// An id may appear once per page; findParam() would never reach a second one. The link-loss time
// has a range starting at 1, while its off value 0 comes from FlightSettingsPage::linkLossWrite().
// The packed battery row lists the choices for one level, not values of the whole parameter; its
// values 0 to 5 fit in the four bits a level has.
QList<ParamMeta> buildTable()
{
    return {
        // Tuning: sensitivities, heading, filters, then the advanced position controller.
        Row(Tuning, 1, QStringLiteral("MC_RP_ANG_KP"), "姿态跟随", U16).slider(200, 800).hint("数值越大，姿态跟随越快"),
        Row(Tuning, 1, QStringLiteral("MC_RSPD_KP"), "横滚姿态自稳", U16).slider(30, 200).hint(kSelfLevel),
        Row(Tuning, 1, QStringLiteral("MC_PSPD_KP"), "俯仰姿态自稳", U16).slider(30, 200).hint(kSelfLevel),
        Row(Tuning, 1, QStringLiteral("MC_RSPD_KD"), "横滚阻尼", U16).slider(0, 20).hint(kDamping),
        Row(Tuning, 1, QStringLiteral("MC_PSPD_KD"), "俯仰阻尼", U16).slider(0, 20).hint(kDamping),
        Row(Tuning, 1, QStringLiteral("TILT_ANG_MAX"), "最大倾斜角度", U16).slider(10, 45).unit("°"),
        Row(Tuning, 2, QStringLiteral("MC_YAW_ANG_KP"), "航向姿态感度", U16).slider(200, 800).hint("数值越大，航向旋转响应越快"),
        Row(Tuning, 2, QStringLiteral("MC_YSPD_KP"), "航向基础感度", U16).slider(50, 400).hint("数值越大，航向自锁能力越强"),
        Row(Tuning, 2, QStringLiteral("MC_YSPD_KD"), "航向阻尼", U16).slider(0, 20).hint("可抑制航向小幅度的摆动"),
        Row(Tuning, 3, QStringLiteral("IMU_GFLT_TYPE"), "角速度滤波带宽", U16).options(numbered(6)).hint(kPropellers),
        Row(Tuning, 3, QStringLiteral("IMU_AFLT_TYPE"), "加速度滤波带宽", U16).options(numbered(6)).hint("非特殊机型默认1即可"),
        Row(Tuning, 3, QStringLiteral("MC_MIN_THR"), "电机解锁阈值", R32)
            .options({{0.05, QStringLiteral("低速")}, {0.1, QStringLiteral("慢速")}, {0.15, QStringLiteral("中速")},
                      {0.2, QStringLiteral("快速")}, {0.25, QStringLiteral("高速")}})
            .hint("无人机解锁后的最小转速")
            .shown(ParamDisplay::Percent),
        Row(Tuning, 4, QStringLiteral("MC_PXY_KP"), "水平位置比例", U16).slider(20, 150).hint("调整水平位置锁定能力"),
        Row(Tuning, 4, QStringLiteral("MC_VXY_KP"), "水平速度比例", U16).slider(80, 200).hint("调整水平速度跟随快慢"),
        Row(Tuning, 4, QStringLiteral("MC_VXY_KI"), "水平误差补偿", U16).slider(0, 20),
        Row(Tuning, 4, QStringLiteral("MC_VXY_KD"), "水平速度阻尼", U16).slider(0, 20),
        Row(Tuning, 4, QStringLiteral("MC_VZ_KP"), "垂直速度比例", U16).slider(300, 500).hint("调整悬停时高度锁定能力"),
        Row(Tuning, 4, QStringLiteral("MC_AZ_KP"), "垂直加速比例", U16).slider(5, 20).hint("调整垂直速度跟随快慢"),
        Row(Tuning, 4, QStringLiteral("MC_AZ_KI"), "垂直误差补偿", U16).slider(5, 20),
        Row(Tuning, 4, QStringLiteral("MC_JERKXY_MAX"), "最大加加速度", U16).slider(8, 20).unit("m/s³").hint("调整加速和减速快慢"),
        Row(Tuning, 4, QStringLiteral("WIND_COMP_KP"), "抗风补偿", U16).slider(0, 1, 0.1),
        Row(Tuning, 4, QStringLiteral("LADRC_EN"), "LADRC控制开关", U16)
            .options(texts({"关闭", "开启"}))
            .inlineOptions()
            .shown(ParamDisplay::Option, "LADRC"),

        // Mechanism: speed limits and landing precision.
        Row(Mechanism, 1, QStringLiteral("AUTO_VELU_MAX"), "自动爬升速度", R32).number(0.5, 8, 0.1, "m/s"),
        Row(Mechanism, 1, QStringLiteral("AUTO_VELD_MAX"), "自动下降速度", R32).number(0.2, 5, 0.1, "m/s"),
        Row(Mechanism, 1, CruiseSpeed, "去航点/返航速度", R32).number(2, 25, 1, "m/s"),
        Row(Mechanism, 1, QStringLiteral("PREC_LAND_ERR"), "自动降落精度", R32).number(0.05, 1, 0.01, "m"),
        Row(Mechanism, 1, QStringLiteral("AUTO_VELV_LND"), "着陆速度", R32).number(0.2, 0.6, 0.1, "m/s"),
        Row(Mechanism, 1, QStringLiteral("MAN_VELU_MAX"), "手动爬升速度", R32).number(1, 10, 1, "m/s"),
        Row(Mechanism, 1, QStringLiteral("MAN_VELD_MAX"), "手动下降速度", R32).number(1, 10, 1, "m/s"),
        Row(Mechanism, 1, ManualSpeed, "手动平飞速度", R32).number(2, 20, 1, "m/s"),
        Row(Mechanism, 1, QStringLiteral("RC_ATT_EN"), "遥控器姿态控制", U16).options(texts({"不启用", "启用"})),

        // Ground-station flight settings, card by card.
        Row(Flight, 1, QStringLiteral("TOF_ALT_M"), "起飞高度", R32).number(1, 5000, 1, "m"),
        Row(Flight, 1, QStringLiteral("RTL_ALT_M"), "返航高度", R32).number(1, 5000, 1, "m"),
        Row(Flight, 1, QStringLiteral("ALT_LIM_UP1"), "限高", U16).number(5, 10000, 1, "m"),
        Row(Flight, 1, QStringLiteral("MAX_HOR_DIST"), "限距", U32).number(0, qInf(), 1, "m"),
        Row(Flight, 1, QStringLiteral("RTL_HEAD_MODE"), "返航机头", U16).options(texts({"机头返航", "机尾返航", "保持航向"})),
        Row(Flight, 1, QStringLiteral("WP_FP_ALT_MODE"), "去航点方式", U8).options(texts({"垂直爬高", "斜线爬高"})),
        Row(Flight, 2, ManualSpeed, "手动水平速度", U32).number(2, 20, 1, "m/s"),
        Row(Flight, 2, CruiseSpeed, "去航点/返航速度", U32).number(2, 25, 1, "m/s"),
        Row(Flight, 3, paramid::LinkLossTime, "链路失联时间", U16).number(1, qInf(), 1, "s"),
        Row(Flight, 3, QStringLiteral("GCS_DISC_CRUISE"), "航线中是否触发", U32).options(texts({"否", "是"})),
        Row(Flight, 4, QStringLiteral("RCFAIL_LOT_T"), "遥控器失联悬停时间", U16).number(0, qInf(), 1, "s"),

        // Battery: two low-voltage levels; both actions packed in one parameter.
        Row(Battery, 1, QStringLiteral("VOLT1_LOW_VAL"), "低电压值", R32).number(0, 1000, 0.1, "V"),
        Row(Battery, 2, QStringLiteral("VOLT2_LOW_VAL"), "低电压值", R32).number(0, 1000, 0.1, "V"),
        Row(Battery, 0, paramid::FailsafeActions, "触发动作", U32)
            .options(texts({"无动作", "悬停", "返航", "去往备降点", "原地降落", "停桨上锁"}), ParamControl::Packed),

        // Installation: flight controller, RTK antennas, GNSS module.
        Row(Install, 1, QStringLiteral("IMU_ATT_YOFF0"), "安装方向：", R32)
            .options({{0, QStringLiteral("水平向前")}, {90, QStringLiteral("水平向右")}, {180, QStringLiteral("水平向后")},
                      {-90, QStringLiteral("水平向左")}})
            .shown(ParamDisplay::Option),
        Row(Install, 1, QStringLiteral("IMU_PXOFF"), "X偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 1, QStringLiteral("IMU_PYOFF"), "Y偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 1, QStringLiteral("IMU_PZOFF"), "Z偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 2, QStringLiteral("RTK_H_COMP"), "安装方向：", R32)
            .options({{0, QStringLiteral("前后")}, {90, QStringLiteral("左右")}, {45, QStringLiteral("左后")},
                      {-45, QStringLiteral("右后")}})
            .shown(ParamDisplay::Option),
        Row(Install, 2, QStringLiteral("RTK_ANT_XOFF"), "X偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 2, QStringLiteral("RTK_ANT_YOFF"), "Y偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 2, QStringLiteral("RTK_ANT_ZOFF"), "Z偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 3, QStringLiteral("GPS_ANT_XOFF"), "X偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 3, QStringLiteral("GPS_ANT_YOFF"), "Y偏差：", I32).number(-1000, 1000, 1, "cm"),
        Row(Install, 3, QStringLiteral("GPS_ANT_ZOFF"), "Z偏差：", I32).number(-1000, 1000, 1, "cm"),

        // Frame layout: the two-digit code, each option naming its diagram.
        Row(Layout, 1, QStringLiteral("AIRFRAME"), "机型", U16)
            .options({{41, QStringLiteral("diagram_4轴4桨奇")}, {42, QStringLiteral("diagram_4轴4桨偶")},
                      {63, QStringLiteral("diagram_3轴6桨奇")}, {64, QStringLiteral("diagram_3轴6桨偶")},
                      {61, QStringLiteral("diagram_6轴6桨奇")}, {62, QStringLiteral("diagram_6轴6桨偶")},
                      {83, QStringLiteral("diagram_4轴8桨偶（同侧正反桨）")}, {84, QStringLiteral("diagram_4轴8桨偶（同侧同桨）")},
                      {81, QStringLiteral("diagram_8轴8桨奇")}, {82, QStringLiteral("diagram_8轴8桨偶")},
                      {65, QStringLiteral("diagram_6轴6桨偶（非等轴距）")}})
            .shown(ParamDisplay::Option),
    };
}

// The switch has no default branch, so a compiler can warn when a new control kind lacks a name. A
// value outside the enumeration gives an empty string.
QString controlName(ParamControl c)
{
    switch (c) {
    case ParamControl::Slider:
        return QStringLiteral("slider");
    case ParamControl::Number:
        return QStringLiteral("number");
    case ParamControl::Options:
        return QStringLiteral("options");
    case ParamControl::Packed:
        return QStringLiteral("packed");
    }
    return {};
}

} // namespace

int ParamMeta::decimals() const
{
    int d = 0;
    // Multiplies the step by ten until it is whole: 0.01 becomes 0.1 and then 1, which gives 2,
    // while a step of 1 gives 0. The tolerance absorbs binary rounding, and the limit of 6 ends
    // the loop for steps that never become whole, such as one third.
    for (double s = step; d < 6 && std::abs(s - std::round(s)) > 1e-9; s *= 10)
        ++d;
    return d;
}

// The map is a chosen subset: page, fallbackType, display and confirmName are not in it, and
// decimals is worked out from the step. A new field reaches the receiver of the map only when it
// is added here too.
QVariantMap ParamMeta::toVariant() const
{
    QVariantList list;
    for (const ParamOption &o : options)
        list.append(QVariantMap{{QStringLiteral("value"), o.value}, {QStringLiteral("text"), o.text}});
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("group"), group},
        {QStringLiteral("label"), label},
        {QStringLiteral("control"), controlName(control)},
        {QStringLiteral("min"), min},
        {QStringLiteral("max"), max},
        {QStringLiteral("step"), step},
        {QStringLiteral("decimals"), decimals()},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("options"), list},
        {QStringLiteral("hint"), hint},
        {QStringLiteral("inlineOptions"), inlineOptions},
    };
}

const QList<ParamMeta> &paramMetadata()
{
    // Built at the first call and kept until the program ends, which is what lets findParam() hand
    // out pointers into it.
    static const QList<ParamMeta> table = buildTable();
    return table;
}

// The motor and remote-control pages are listed for their flags only; they have no rows in the
// parameter table, so pageParams() gives an empty list for them.
const QList<PageMeta> &pageMetadata()
{
    // The factory pages ask for standby before a change; the ground-station pages write at once
    // and reload when a vehicle identity arrives.
    static const QList<PageMeta> pages{
        {Tuning, true, false},  {Mechanism, true, false}, {Install, true, false},
        {Layout, true, false},  {Flight, false, true},    {Battery, false, true},
        {QStringLiteral("MotorSettingView"), true, false}, {QStringLiteral("RcSettingView"), true, false},
    };
    return pages;
}

// Returns copies in table order, and an empty list for an unknown page.
QList<ParamMeta> pageParams(const QString &page)
{
    QList<ParamMeta> rows;
    for (const ParamMeta &m : paramMetadata())
        if (m.page == page)
            rows.append(m);
    return rows;
}

// The result points into the shared table, so callers must not delete it, and it is null when the
// page does not have that id. Asking for MC_XY_CRUISE gives a different row for the flight page
// than for the mechanism page.
const ParamMeta *findParam(const QString &page, const QString &id)
{
    for (const ParamMeta &m : paramMetadata())
        if (m.page == page && m.id == id)
            return &m;
    return nullptr;
}

PageMeta findPage(const QString &page)
{
    for (const PageMeta &p : pageMetadata())
        if (p.name == page)
            return p;
    // An unknown page still gets a usable record with its own name and both flags off, so callers
    // need no null test but also get no sign that the name was wrong.
    return {page, false, false};
}

} // namespace pelmora
