import QtQuick
import Pelmora
import ConfigTest

// The tuning page with every parameter cached, as in the factory panel's 858-wide content area.
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        const values = { "MC_RP_ANG_KP": 450, "MC_RSPD_KP": 90, "MC_PSPD_KP": 90, "MC_RSPD_KD": 6, "MC_PSPD_KD": 6,
            "TILT_ANG_MAX": 30, "MC_YAW_ANG_KP": 400, "MC_YSPD_KP": 150, "MC_YSPD_KD": 3, "IMU_GFLT_TYPE": 2,
            "IMU_AFLT_TYPE": 1, "MC_MIN_THR": 0.1, "MC_PXY_KP": 60, "MC_VXY_KP": 120, "MC_VXY_KI": 4, "MC_VXY_KD": 2,
            "MC_VZ_KP": 400, "MC_AZ_KP": 10, "MC_AZ_KI": 8, "MC_JERKXY_MAX": 12, "WIND_COMP_KP": 0.5, "LADRC_EN": 0 }
        for (const id in values)
            ConfigWorld.param(id, values[id], id === "MC_MIN_THR" || id === "WIND_COMP_KP" ? "MAV_PARAM_TYPE_REAL32" : "MAV_PARAM_TYPE_UINT16")
        loader.active = true
    }
    Loader {
        id: loader
        active: false
        x: 40
        y: 20
        width: 858
        sourceComponent: ParamSettingView { stores: ConfigWorld.stores }
    }
}
