import QtQuick
import Pelmora
import ConfigTest

// The mechanism page with the simulator's factory values, one slot still empty.
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        const values = { "AUTO_VELU_MAX": 3, "AUTO_VELD_MAX": 1.5, "MC_XY_CRUISE": 8, "PREC_LAND_ERR": 0.2,
            "AUTO_VELV_LND": 0.4, "MAN_VELU_MAX": 3, "MAN_VELD_MAX": 2, "RC_ATT_EN": 1 }
        for (const id in values)
            ConfigWorld.param(id, values[id], id === "RC_ATT_EN" ? "MAV_PARAM_TYPE_UINT16" : "MAV_PARAM_TYPE_REAL32")
        loader.active = true
    }
    Loader {
        id: loader
        active: false
        x: 40
        y: 20
        width: 858
        sourceComponent: MechanismSettingView { stores: ConfigWorld.stores }
    }
}
