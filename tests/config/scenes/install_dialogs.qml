import QtQuick
import Pelmora
import ConfigTest

// The installation page's dialogs: "imu" (direction 水平向右), "rtk" (右后), "level" or
// "compass" (at stage 2), picked by the scene argument after the size.
Item {
    id: scene
    width: 940
    height: 1000
    readonly property string which: Qt.application.arguments[Qt.application.arguments.length - 1]
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        ConfigWorld.param("RTK_H_COMP", 45, "MAV_PARAM_TYPE_REAL32")
        ConfigWorld.telemetry(30, { "Roll": 0.012, "Pitch": -0.021, "Yaw": 0 })
        ConfigWorld.telemetry(53000, { "MagCalibStage": "VK_MAGCALIB_XZ" })
        ConsoleLayers.modalHost = scene
        loader.active = true
    }
    Timer {
        running: true
        interval: 200
        onTriggered: {
            const v = loader.item
            if (scene.which === "imu")
                v.ask("IMU_ATT_YOFF0", { value: 90, text: "水平向右" })
            else if (scene.which === "rtk")
                v.ask("RTK_H_COMP", { value: -45, text: "右后" })
            else
                ConfigWorld.stores.bus.emit("showModal@" + scene.which + "Calibration", true)
        }
    }
    Loader {
        id: loader
        active: false
        width: 900
        sourceComponent: InstallSettingView { stores: ConfigWorld.stores }
    }
}
