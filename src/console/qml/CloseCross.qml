import QtQuick

// The cyan close cross of the frames: a 16 × 16 target.
Item {
    id: cross
    signal clicked()
    width: 16
    height: 16

    Repeater {
        model: [45, -45]
        Rectangle {
            required property int modelData
            anchors.centerIn: parent
            width: 18
            height: 2
            color: area.containsMouse ? Theme.text : Theme.highlight
            rotation: modelData
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -4
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: cross.clicked()
    }
}
