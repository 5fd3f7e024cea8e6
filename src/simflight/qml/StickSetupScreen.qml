import QtQuick
import Pelmora

// The stick set-up reached from simulated-flight training: the devices are read while it is open.
Item {
    id: screen
    objectName: "stickSetupScreen"
    required property Stores stores

    Component.onCompleted: stores.stickInput.start()
    Component.onDestruction: if (!stores.simulatedFlight.active) stores.stickInput.stop()

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        opacity: 0.94
    }
    StickSetupView {
        anchors.fill: parent
        anchors.margins: 10
        input: screen.stores.stickInput
    }
    Button {
        objectName: "stickSetupBack"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        icon: "log-out"
        text: "返回"
        onClicked: screen.stores.router.back()
    }
}
