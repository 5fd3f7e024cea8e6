import QtQuick
import Pelmora

// Registers a handler on the UI bus while its owner exists: added on completion, removed on
// destruction, so a screen's handlers live exactly as long as the screen.
QtObject {
    required property UiBus bus
    required property string event
    property var handler: function () {}

    readonly property var _call: function (payload) { handler(payload) }

    Component.onCompleted: bus.on(event, _call)
    Component.onDestruction: bus.off(event, _call)
}
