import QtQuick
import Pelmora
import ReturnTest

// After a pass: the drone seen again near home, the track, the queue moved on and, a second later,
// the first student's passed tag one higher.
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
            ReturnWorld.flyBack(10)
            ReturnWorld.reappear(0, 10)
            ReturnWorld.prompt("exam_pass_hints")
            ReturnWorld.countdown(0)
            ReturnWorld.advance(1000)
            ReturnWorld.answerRecords([{ "studentId": 11, "isPass": false }, { "studentId": 11, "isPass": true },
                                       { "studentId": 13, "isPass": false }, { "studentId": 11, "isPass": true }])
        }
    }
}
