import QtQuick
import Pelmora

// A small filled text button of the field cards and dialogs.
Rectangle {
    id: action
    property string text
    signal clicked()

    implicitWidth: Math.max(44, label.implicitWidth + 16)
    implicitHeight: 24
    radius: 2
    opacity: area.containsMouse ? 1 : 0.85
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: action.text
        color: "#ffffff"
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: action.clicked()
    }
}
