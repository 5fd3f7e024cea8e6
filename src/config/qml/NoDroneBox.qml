import QtQuick
import Pelmora

// What a ground-station page shows while no drone is linked: a box with an error circle and
// "请连接无人机".
BoxM2 {
    objectName: "noDrone"
    y: 20
    height: 100
    width: parent ? parent.width : 300

    Row {
        anchors.centerIn: parent
        spacing: 8
        opacity: 0.6
        Icon { anchors.verticalCenter: parent.verticalCenter; name: "error-circle"; size: 20 }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "请连接无人机"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
    }
}
