import QtQuick
import Pelmora

// The training-record page: not open yet.
Item {
    required property Stores stores
    width: parent ? parent.width : 300
    implicitHeight: 220

    BoxM2 {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        width: Math.min(parent.width, 260)
        height: 160
        Column {
            anchors.centerIn: parent
            spacing: 12
            Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "playback"; size: 40; opacity: 0.6 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "功能待开放"
                color: Qt.rgba(1, 1, 1, 0.75)
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
        }
    }
}
