import QtQuick
import Pelmora
import ConfigTest

// The battery page with FS_CONF_A at 0x21 (level 1 hovers, level 2 returns).
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        ConfigWorld.param("VOLT1_LOW_VAL", 14.8, "MAV_PARAM_TYPE_REAL32")
        ConfigWorld.param("VOLT2_LOW_VAL", 14.0, "MAV_PARAM_TYPE_REAL32")
        ConfigWorld.param("FS_CONF_A", 0x21, "MAV_PARAM_TYPE_UINT32")
        loader.active = true
    }
    Loader {
        id: loader
        active: false
        x: 20
        y: 20
        width: 358
        sourceComponent: BatterySettingView { stores: ConfigWorld.stores }
    }
}
