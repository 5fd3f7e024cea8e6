import QtQuick
import Pelmora

// One leg of the route configuration panel: a handle, its number, bearing, distance, the height
// of its end point and the stay, and a chevron that opens the end waypoint's editing panel.
Item {
    id: row
    required property int number
    required property var leg
    signal open()

    implicitHeight: 52

    component Cell: Column {
        property string label
        property string value
        width: 50
        Text {
            textFormat: Text.PlainText
            text: parent.label
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
        Text {
            textFormat: Text.PlainText
            text: parent.value
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 6
        color: Theme.card
        border.color: Theme.outline
    }
    Row {
        x: 4
        height: parent.height - 6
        spacing: 2
        Icon { anchors.verticalCenter: parent.verticalCenter; name: "handle"; size: 14; opacity: 0.6 }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            text: row.number
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Cell { anchors.verticalCenter: parent.verticalCenter; label: "方位角"; value: row.leg.bearing + "°" }
        Cell { anchors.verticalCenter: parent.verticalCenter; label: "相对距离"; value: row.leg.dist + "m" }
        Cell {
            anchors.verticalCenter: parent.verticalCenter
            label: "对地高度"
            value: (row.leg.points && row.leg.points[1] ? row.leg.points[1][2] : 0) + "m"
        }
        Cell { anchors.verticalCenter: parent.verticalCenter; label: "停留时长"; value: row.leg.stay + "s" }
    }
    Item {
        objectName: "openLeg"
        anchors.right: parent.right
        width: 20
        height: parent.height - 6
        Icon { anchors.centerIn: parent; name: "chevron-right"; size: 14 }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: row.open() }
    }
}
