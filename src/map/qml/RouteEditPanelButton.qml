import QtQuick
import Pelmora

// A small text button of the waypoint editing panel; the danger look is red.
Rectangle {
    id: button
    property string text
    property bool danger: false
    signal clicked()

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 24
    radius: 3
    color: area.pressed ? Qt.rgba(1, 1, 1, 0.15) : (danger ? Qt.rgba(1, 0.22, 0.22, 0.15) : Qt.rgba(0, 0.6, 1, 0.15))
    border.color: danger ? Theme.danger : Theme.edge

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: button.text
        color: button.danger ? Theme.danger : Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
