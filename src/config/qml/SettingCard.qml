import QtQuick
import Pelmora

// A card of setting rows: a dark blue rounded plate, 20 inner margin, rows 10 apart.
Rectangle {
    id: card
    default property alias rows: column.data
    property alias spacing: column.spacing

    width: parent ? parent.width : 300
    implicitHeight: column.implicitHeight + 40
    radius: 6
    color: Qt.rgba(22 / 255, 41 / 255, 73 / 255, 0.85)
    border.color: Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.35)

    Column {
        id: column
        x: 20
        y: 20
        width: card.width - 40
        spacing: 10
    }
}
