import QtQuick

// A rectangle with a softly glowing plate, a 2-wide edge and small cyan emblems centred on all four
// edges. With `hideBg` the plate is transparent, there is no padding and the content lies behind
// the frame.
Item {
    id: box
    property bool hideBg: false
    default property alias content: body.data
    readonly property real padding: hideBg ? 0 : 20

    implicitWidth: body.childrenRect.width + 2 * padding
    implicitHeight: body.childrenRect.height + 2 * padding

    Item {
        id: body
        z: 0
        x: box.padding
        y: box.padding
        width: box.width - 2 * box.padding
        height: box.height - 2 * box.padding
    }
    Rectangle {
        z: box.hideBg ? 1 : -1
        anchors.fill: parent
        border.width: 2
        border.color: Theme.edge
        gradient: Gradient {
            GradientStop { position: 0; color: box.hideBg ? "transparent" : Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.22) }
            GradientStop { position: 0.5; color: box.hideBg ? "transparent" : Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.85) }
            GradientStop { position: 1; color: box.hideBg ? "transparent" : Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.22) }
        }
    }
    Repeater {
        model: 4
        Rectangle {
            required property int index
            z: 2
            readonly property bool horizontal: index % 2 === 0
            width: horizontal ? 16 : 4
            height: horizontal ? 4 : 16
            x: horizontal ? (box.width - width) / 2 : (index === 1 ? box.width - 3 : -1)
            y: horizontal ? (index === 0 ? -1 : box.height - 3) : (box.height - height) / 2
            color: Theme.highlight
        }
    }
}
