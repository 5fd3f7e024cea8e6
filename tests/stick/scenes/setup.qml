import QtQuick
import Pelmora
import StickTest

// The calibration screen with a six-axis transmitter plugged in: the sticks calibrated through a
// capture, the throttle one-sided, yaw on axis 5, then held off centre; with the argument
// "capture" a new capture is running with part of the travel seen.
Item {
    id: scene
    width: 1600
    height: 1000
    readonly property bool capture: Qt.application.arguments.indexOf("capture") >= 0
    Component.onCompleted: {
        const input = StickWorld.input
        StickWorld.plug(6)
        input.setOneSided(0, true)
        input.setAxis(1, 4)
        input.setExpo(3, 0.3)
        input.setDeadband(3, 0.05)
        input.startCapture()
        StickWorld.move([-32768, -32768, -32768, -32768, -32768, 0])
        StickWorld.move([32767, 32767, 32767, 32767, 32767, 0])
        StickWorld.move([0, 0, -32768, 0, 0, 0])
        input.takeCentre()
        input.finishCapture()
        StickWorld.move([12000, 20000, -8000, 3000, -16000, 0])
        if (capture) {
            input.startCapture()
            StickWorld.move([-32768, 30000, -32768, 0, 0, -12000])
        }
        loader.active = true
    }
    Loader {
        id: loader
        active: false
        anchors.fill: parent
        sourceComponent: StickSetupView { input: StickWorld.input }
    }
}
