import QtQuick
import Pelmora

// A horizontal bar for one stick or axis value: −1..1 filled from the centre mark, or 0..1 filled
// from the left when not centred. Values beyond the ends are drawn at the ends.
Item {
    id: bar
    property real value: 0
    property bool centred: true
    property color fill: Theme.edge

    readonly property real fraction: centred ? (Math.max(-1, Math.min(1, value)) + 1) / 2
                                             : Math.max(0, Math.min(1, value))
    readonly property real origin: centred ? 0.5 : 0

    implicitWidth: 240
    implicitHeight: 14

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: Qt.rgba(0, 0, 0, 0.35)
        border.color: Theme.outline
    }
    Rectangle {
        objectName: "fill"
        x: Math.min(bar.origin, bar.fraction) * bar.width
        width: Math.abs(bar.fraction - bar.origin) * bar.width
        y: 2
        height: bar.height - 4
        color: bar.fill
    }
    Rectangle {
        visible: bar.centred
        x: bar.width / 2 - 1
        width: 2
        height: bar.height
        color: Theme.highlight
    }
}
