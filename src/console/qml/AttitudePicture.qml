import QtQuick

// A circular 38 × 38 inset with an attitude picture turned by `angle`, its value below with "°".
Column {
    id: pic
    property string picture
    property real angle: 0
    property string valueText
    spacing: 2

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 38
        height: 38
        radius: 19
        color: Theme.card
        border.color: Theme.edge
        Image {
            anchors.centerIn: parent
            width: 30
            height: 30
            sourceSize: Qt.size(60, 60)
            source: "qrc:/assets/" + pic.picture + ".svg"
            rotation: pic.angle
        }
    }
    Text {
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        text: pic.valueText + "°"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
}
