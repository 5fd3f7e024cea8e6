import QtQuick
import Pelmora
import ConfigTest

// The motor page with motor 3 spinning and outputs 7 and 8 at 0.
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        ConfigWorld.telemetry(36, { "Servo1Raw": 1000, "Servo2Raw": 1000, "Servo3Raw": 1420, "Servo4Raw": 1000,
            "Servo5Raw": 1000, "Servo6Raw": 1000, "Servo7Raw": 0, "Servo8Raw": 0 })
        loader.active = true
    }
    Loader {
        id: loader
        active: false
        x: 40
        y: 20
        width: 858
        sourceComponent: MotorSettingView { stores: ConfigWorld.stores }
    }
}
