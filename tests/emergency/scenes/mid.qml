import QtQuick
import Pelmora
import ReturnTest

// Mid-exercise: the loss simulated, the service's start prompt and its countdown at 47 s; the black
// screen covers the map, the queue names the first student.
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
            ReturnWorld.flyBack(45)
            ReturnWorld.countdown(47000)
        }
    }
}
