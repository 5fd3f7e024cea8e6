import QtQuick
import Pelmora
import ConfigTest

// The installation page with the simulator's mounting values; RTK antennas left-rear.
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        const values = { "IMU_ATT_YOFF0": 0, "IMU_PXOFF": 0, "IMU_PYOFF": 2, "IMU_PZOFF": 5, "RTK_H_COMP": 45,
            "RTK_ANT_XOFF": -20, "RTK_ANT_YOFF": -20, "RTK_ANT_ZOFF": 10, "GPS_ANT_XOFF": -15, "GPS_ANT_YOFF": -15,
            "GPS_ANT_ZOFF": 8 }
        for (const id in values)
            ConfigWorld.param(id, values[id], id === "IMU_ATT_YOFF0" || id === "RTK_H_COMP" ? "MAV_PARAM_TYPE_REAL32" : "MAV_PARAM_TYPE_INT32")
        loader.active = true
    }
    Loader {
        id: loader
        active: false
        x: 20
        y: 20
        width: 900
        sourceComponent: InstallSettingView { stores: ConfigWorld.stores }
    }
}
