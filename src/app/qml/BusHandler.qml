import QtQuick
import Pelmora

// Registers a handler on the UI bus while its owner exists: added on completion, removed on
// destruction, so a screen's handlers live exactly as long as the screen.
QtObject {
    required property string event
    property var handler: function () {}

    readonly property var _call: function (payload) { handler(payload) }

    Component.onCompleted: UiBus.on(event, _call)
    Component.onDestruction: UiBus.off(event, _call)
}
