import QtQuick
import Pelmora

// The practical exam on the simulated drone, over the map: the drone is linked on the chosen field
// and the exam runs on it exactly as outdoors (the exam's column at the right, fault markers on the
// map, the dashboard and the voice), with the simulation's cockpit at the left.
Item {
    id: screen
    objectName: "simulatedFlightTrain"
    required property Stores stores
    readonly property SimulatedFlight flight: stores.simulatedFlight
    readonly property var setup: flight.setup
    property int opening: 0

    function openExam() {
        if (setup.practice) {
            const grade = Math.max(0, setup.environment - 1)
            opening = stores.training.openWith(setup.field, flight.practiceStandards(setup.licence, grade))
        } else {
            opening = stores.training.open(setup.field.id)
        }
    }

    Component.onCompleted: openExam()
    Component.onDestruction: stores.training.close(opening)

    FaultMarkers { registry: screen.stores.registry; faults: screen.stores.examRecorder.faults }

    ExamColumn {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        stores: screen.stores
        exitText: "退出模拟训练"
        onExitClicked: screen.stores.router.back()
    }

    SimulatedCockpit {
        anchors.fill: parent
        stores: screen.stores
        restartable: true
        onRestart: {
            screen.stores.training.close(screen.opening)
            screen.flight.resetToTakeOff()
            screen.openExam()
        }
    }
}
