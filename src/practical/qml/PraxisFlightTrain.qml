import QtQuick
import Pelmora

// The practical-flight training screen, over the map: opens the training for the route's field when
// it is created and closes it when it goes. The exam's column stands at the right edge; each fault
// point is also a numbered marker on the map.
Item {
    id: screen
    objectName: "praxisFlightTrain"
    required property Stores stores
    property int opening: 0

    Component.onCompleted: opening = stores.training.open(stores.router.params.id)
    Component.onDestruction: stores.training.close(opening)

    FaultMarkers { registry: screen.stores.registry; faults: screen.stores.examRecorder.faults }

    ExamColumn {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        stores: screen.stores
        exitText: "退出《实践飞行》训练"
        onExitClicked: screen.stores.router.back()
    }
}
