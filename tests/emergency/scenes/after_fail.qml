import QtQuick
import Pelmora
import ReturnTest

// After a failed attempt: the return angle was off; the error point in red, the track, the zones
// around home, the error listed, the queue on the second student.
Item {
    MapArea { anchors.fill: parent; mapServices: ReturnWorld.stores.mapServices; registry: ReturnWorld.stores.registry }
    Item { objectName: "interlayer"; anchors.fill: parent }
    GcsEmergencyReturnCountdown { anchors.fill: parent; stores: ReturnWorld.stores }
    GcsEmergencyReturnTrain { anchors.fill: parent; stores: ReturnWorld.stores }
    Timer {
        running: true
        interval: 100
        onTriggered: {
            ReturnWorld.answerOpening()
            ReturnWorld.lose()
            ReturnWorld.prompt("return_start_hints")
            ReturnWorld.countdown(60000)
            ReturnWorld.flyBack(30)
            ReturnWorld.errorPoint(0, 30)
            ReturnWorld.prompt("fail_return_yaw_large")
            ReturnWorld.prompt("exam_fail_hints")
            ReturnWorld.countdown(0)
        }
    }
}
