import QtQuick
import Pelmora

// One route-planning question of the list: its cover picture (a click opens the training) and
// its name.
Item {
    id: tile
    required property var record
    // The cover's address, already limited to the service's own pictures.
    required property string coverUrl
    signal open()

    implicitHeight: 150
    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        color: Theme.card
        border.color: hover.hovered ? Theme.highlight : Theme.edge
    }
    Item {
        objectName: "questionCover"
        x: 1
        y: 1
        width: parent.width - 2
        height: parent.height - 36
        clip: true
        Rectangle {
            anchors.fill: parent
            visible: cover.status !== Image.Ready
            color: Theme.plate
            Icon { anchors.centerIn: parent; name: "air-route"; size: 40; opacity: 0.5 }
        }
        Image {
            id: cover
            anchors.fill: parent
            source: tile.coverUrl
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tile.open()
        }
    }
    Text {
        objectName: "questionName"
        x: 10
        width: parent.width - 20
        anchors.bottom: parent.bottom
        height: 34
        verticalAlignment: Text.AlignVCenter
        text: tile.record.name || ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
}
