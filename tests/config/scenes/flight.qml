import QtQuick
import Pelmora
import ConfigTest

// The flight page with the link-loss switch on, beside the same page with no drone linked.
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone("MAV_STATE_ACTIVE")
        const values = { "TOF_ALT_M": 3, "RTL_ALT_M": 30, "ALT_LIM_UP1": 120, "MAX_HOR_DIST": 500, "RTL_HEAD_MODE": 0,
            "WP_FP_ALT_MODE": 1, "MAN_VELH_MAX": 10, "MC_XY_CRUISE": 8, "GCS_DISCONT_DT": 10, "GCS_DISC_CRUISE": 0,
            "RCFAIL_LOT_T": 5 }
        for (const id in values)
            ConfigWorld.param(id, values[id], "MAV_PARAM_TYPE_UINT16")
        loader.active = true
    }
    Loader {
        id: loader
        active: false
        x: 20
        y: 20
        width: 358
        sourceComponent: FlightSettingView { stores: ConfigWorld.stores }
    }
}
