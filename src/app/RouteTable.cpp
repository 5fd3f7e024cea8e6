/*
 * Holds the interface's navigation as two fixed tables, one of routes and one of the tabbed
 * section panels. They refer to each other by plain strings: a route's panel is the name of a
 * SectionPanel, and a tab's route is the name of a Route. The compiler does not check these links,
 * so a renamed entry must be changed in both tables. Each table is built at its first use and then
 * stays unchanged, so Router can keep a pointer to a row.
 */
#include "app/RouteTable.h"

namespace pelmora {

// Router takes the first row whose pattern fits. No path fits two of the present rows, as they
// differ in length or in a fixed segment; a new row should keep to that or mind its place.
const QList<Route> &routeTable()
{
    // "/edu/gcs-planning/:id/train" names no panel, so PathPlanningTrain stands alone on the right
    // while PathPlanningConfig fills the default view. Rows without a name can be reached by path
    // only.
    static const QList<Route> routes{
        {"/", "Home", "", "", ""},
        {"/edu", "", "EduPanel", "", ""},
        {"/edu/praxis-flight", "PraxisFlightView", "EduPanel", "PraxisFlightView", ""},
        {"/edu/praxis-flight/field-create", "PraxisFlightFieldCreator", "EduPanel", "PraxisFlightFieldCreator", ""},
        {"/edu/praxis-flight/:id/field-edit", "PraxisFlightFieldEditor", "EduPanel", "PraxisFlightFieldEditor", ""},
        {"/edu/gcs-planning", "GcsPlanningView", "EduPanel", "GcsPlanningView", ""},
        {"/edu/gcs-emergency-return", "GcsEmergencyReturnView", "EduPanel", "GcsEmergencyReturnView", ""},
        {"/edu/training-record", "TrainingRecordView", "EduPanel", "TrainingRecordView", ""},
        {"/edu/simulated-flight", "SimulatedFlightView", "EduPanel", "SimulatedFlightView", ""},
        {"/edu/simulated-flight/train", "SimulatedFlightTrain", "", "SimulatedFlightTrain", ""},
        {"/edu/simulated-flight/sticks", "StickSetupView", "", "StickSetupScreen", ""},
        {"/edu/praxis-flight/:id/train", "PraxisFlightTrain", "", "PraxisFlightTrain", ""},
        {"/edu/gcs-planning/:id/train", "PathPlanningTrain", "", "PathPlanningTrain", "PathPlanningConfig"},
        {"/edu/gcs-emergency-return/train", "GcsEmergencyReturnTrain", "", "GcsEmergencyReturnTrain",
         "GcsEmergencyReturnCountdown"},
        {"/gcs-settings", "", "GcsSettingsPanel", "", ""},
        {"/gcs-settings/flight-setting", "FlightSettingView", "GcsSettingsPanel", "FlightSettingView", ""},
        {"/gcs-settings/battery-setting", "BatterySettingView", "GcsSettingsPanel", "BatterySettingView", ""},
        {"/factory-settings", "", "FactorySettingsPanel", "", ""},
        {"/factory-settings/model-setting", "LayoutSettingView", "FactorySettingsPanel", "LayoutSettingView", ""},
        {"/factory-settings/install-setting", "InstallSettingView", "FactorySettingsPanel", "InstallSettingView", ""},
        {"/factory-settings/motor-setting", "MotorSettingView", "FactorySettingsPanel", "MotorSettingView", ""},
        {"/factory-settings/mechanism-setting", "MechanismSettingView", "FactorySettingsPanel",
         "MechanismSettingView", ""},
        {"/factory-settings/param-setting", "ParamSettingView", "FactorySettingsPanel", "ParamSettingView", ""},
        {"/factory-settings/rc-setting", "RcSettingView", "FactorySettingsPanel", "RcSettingView", ""},
    };
    return routes;
}

const QList<SectionPanel> &sectionPanels()
{
    // A tab's prefix is compared with the start of the current route name: "PraxisFlight" covers
    // both PraxisFlightView and PraxisFlightFieldCreator. Within a panel no prefix may begin
    // another, or two tabs would match at once.
    static const QList<SectionPanel> panels{
        {"EduPanel",
         360,
         {{"实践飞行", "char8", "PraxisFlightView", "PraxisFlight"},
          {"航线规划", "air-route", "GcsPlanningView", "GcsPlanning"},
          {"应急返航", "flag", "GcsEmergencyReturnView", "GcsEmergencyReturn"},
          {"训练记录", "playback", "TrainingRecordView", "TrainingRecord"}}},
        {"GcsSettingsPanel",
         420,
         {{"飞行设置", "uav", "FlightSettingView", "FlightSetting"},
          {"电池管理", "battery", "BatterySettingView", "BatterySetting"}}},
        {"FactorySettingsPanel",
         920,
         {{"机型设置", "uav", "LayoutSettingView", "LayoutSetting"},
          {"安装设置", "install-setting", "InstallSettingView", "InstallSetting"},
          {"参数设置", "params", "ParamSettingView", "ParamSetting"},
          {"机动设置", "mechanism", "MechanismSettingView", "MechanismSetting"},
          {"电机设置", "motor", "MotorSettingView", "MotorSetting"},
          {"遥控设置", "rc", "RcSettingView", "RcSetting"}}},
    };
    return panels;
}

} // namespace pelmora
