import QtQuick
import Pelmora

// The main area of the emergency-return training: the service's countdown in a marked bar, and while
// the loss is simulated a black screen over the map ("show-lost-bg" / "hide-lost-bg"). The black
// screen lies in the "interlayer", over the map and under the panels, so the dashboard stays in view
// (its home direction hidden); it goes with this view.
Item {
    id: view
    objectName: "returnCountdownView"
    required property Stores stores
    readonly property ReturnTraining training: stores.returnTraining
    property bool lostShown: false

    // The "interlayer" of the main frame; without one (tests) this view.
    function interlayer() {
        for (let p = view.parent; p; p = p.parent)
            for (let i = 0; i < p.children.length; ++i)
                if (p.children[i].objectName === "interlayer")
                    return p.children[i]
        return view
    }

    BusHandler { bus: view.stores.bus; event: "show-lost-bg"; handler: function () { view.lostShown = true } }
    BusHandler { bus: view.stores.bus; event: "hide-lost-bg"; handler: function () { view.lostShown = false } }

    Rectangle {
        id: backdrop
        objectName: "lostBackdrop"
        parent: view.interlayer()
        anchors.fill: parent
        visible: view.lostShown
        color: "#000000"
        // Takes the pointer input meant for the map.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: function (wheel) { wheel.accepted = true }
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "无人机位置丢失..."
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 48
        }
    }

    CountdownBar {
        objectName: "returnCountdown"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        label: "返航倒计时"
        marked: true
        visible: view.training.countdownSeconds >= 0
        seconds: Math.max(0, view.training.countdownSeconds)
    }
}
