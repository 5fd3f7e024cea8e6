import QtQuick

// An 18-pixel icon button of a map tool bar, with its tooltip to the right while hovered.
Item {
    id: button
    property string icon
    objectName: icon
    property string tip
    signal clicked()
    width: 18
    height: 18

    Icon {
        anchors.fill: parent
        name: button.icon
        size: 18
        opacity: mouse.pressed ? 0.6 : 1
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        anchors.margins: -4
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    Rectangle {
        visible: mouse.containsMouse && button.tip.length > 0
        x: parent.width + 16
        anchors.verticalCenter: parent.verticalCenter
        width: tipText.implicitWidth + 16
        height: tipText.implicitHeight + 8
        radius: 3
        color: "#e60a193a"
        border.color: "#2590d8"
        z: 10
        Text {
            id: tipText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: button.tip
            color: "white"
            font.pixelSize: 12
        }
    }
}
