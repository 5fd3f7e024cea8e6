import QtQuick
import Pelmora

// A small chip that is on or off; a click reports the other state.
Rectangle {
    id: chip
    property bool checked: false
    property string text
    signal toggled(bool checked)

    implicitWidth: 56
    implicitHeight: 28
    radius: 2
    opacity: enabled ? 1 : 0.5
    color: checked ? Theme.buttonPlate : Qt.rgba(0, 0, 0, 0.25)
    border.color: checked ? Theme.highlight : (area.containsMouse ? Theme.edge : Theme.outline)

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: chip.text
        color: chip.checked ? Theme.highlight : Qt.rgba(1, 1, 1, 0.8)
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.toggled(!chip.checked)
    }
}
