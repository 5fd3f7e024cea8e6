import QtQuick
import Pelmora
import ConfigTest

// The motor page with motor 3 spinning and outputs 7 and 8 at 0; with the argument "confirm" the
// propellers check before the first test of motor 3 is open.
Item {
    id: scene
    width: 940
    height: 600
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        ConfigWorld.telemetry(36, { "Servo1Raw": 1000, "Servo2Raw": 1000, "Servo3Raw": 1420, "Servo4Raw": 1000,
            "Servo5Raw": 1000, "Servo6Raw": 1000, "Servo7Raw": 0, "Servo8Raw": 0 })
        ConsoleLayers.modalHost = scene
        loader.active = true
    }
    Timer {
        running: Qt.application.arguments.indexOf("confirm") >= 0
        interval: 200
        onTriggered: {
            const confirm = Array.from(loader.item.data).find(o => o.objectName === "propellersConfirm")
            confirm.motor = 3
            confirm.open()
        }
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
