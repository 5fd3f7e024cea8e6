import QtQuick
import Pelmora

// What a training screen adds while it runs on the simulated drone: keyboard flying and the
// simulation's own keys (space arms or disarms, M switches the mode, P pauses, R goes back to the
// take-off point), the instructor's controls at the top left and the pilot's view at the bottom
// left. Leaving the screen ends the simulation.
Item {
    id: cockpit
    required property Stores stores
    readonly property SimulatedFlight flight: stores.simulatedFlight
    readonly property StickInput input: stores.stickInput
    property bool restartable: false
    signal restart()

    function armOrSay() {
        if (!flight.arm())
            stores.toasts.warning("请将油门拉低后解锁")
    }

    Component.onCompleted: keys.forceActiveFocus()
    Component.onDestruction: {
        input.releaseKeys()
        flight.stop()
    }

    Item {
        id: keys
        objectName: "simKeys"
        focus: true
        Keys.onPressed: function (event) {
            if (event.isAutoRepeat) {
                event.accepted = true
                return
            }
            if (event.key === Qt.Key_Space)
                cockpit.flight.armed ? cockpit.flight.disarm() : cockpit.armOrSay()
            else if (event.key === Qt.Key_M)
                cockpit.flight.setAttitudeMode(!cockpit.flight.attitudeMode)
            else if (event.key === Qt.Key_P)
                cockpit.flight.setPaused(!cockpit.flight.paused)
            else if (event.key === Qt.Key_R)
                cockpit.flight.resetToTakeOff()
            else if (!cockpit.input.keyPressed(event.key))
                return
            else if (!cockpit.input.hasDevice)
                cockpit.flight.inputBack() // the keyboard takes over from a device that went away
            event.accepted = true
        }
        Keys.onReleased: function (event) {
            if (!event.isAutoRepeat && cockpit.input.keyReleased(event.key))
                event.accepted = true
        }
        onActiveFocusChanged: if (!activeFocus) cockpit.input.releaseKeys()
    }

    // Clear of the side menu, the map's tool strip and the dashboard at the left edge.
    readonly property int leftEdge: 280

    SimControls {
        objectName: "simControls"
        x: cockpit.leftEdge
        y: 10
        flight: cockpit.flight
        input: cockpit.input
        restartable: cockpit.restartable
        onRestart: cockpit.restart()
        onFocusBack: keys.forceActiveFocus()
    }

    PilotView {
        objectName: "pilotView"
        x: cockpit.leftEdge
        y: cockpit.height - height - 10
        width: 480
        height: 340
        droneEast: cockpit.flight.east
        droneNorth: cockpit.flight.north
        droneUp: cockpit.flight.up
        rollDeg: cockpit.flight.roll
        pitchDeg: cockpit.flight.pitch
        yawDeg: cockpit.flight.yaw
        armed: cockpit.flight.armed
        circleRadius: cockpit.flight.circleRadius
        fieldHeadingDeg: cockpit.flight.fieldHeading
        pilotDistance: cockpit.flight.pilotDistance
    }
}
