import QtQuick
import Pelmora

// A stick display: 200 × 200 units, a rim of radius 100, cross lines from 40 to 160, the four
// direction texts and a red dot at (40 + 120·h, 40 + 120·v); v and h are not clamped.
Item {
    id: echo
    property real v: 0
    property real h: 0
    property var texts: ["", "", "", ""] // top, bottom, left, right
    readonly property real u: width / 200

    width: 200
    height: 200

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.25)
        border.color: Theme.edge
        border.width: 2
    }
    Rectangle { x: 40 * echo.u; y: 100 * echo.u - 1; width: 120 * echo.u; height: 2; color: Theme.outline }
    Rectangle { x: 100 * echo.u - 1; y: 40 * echo.u; width: 2; height: 120 * echo.u; color: Theme.outline }
    Repeater {
        model: [[100, 22], [100, 178], [20, 100], [180, 100]]
        Text {
            textFormat: Text.PlainText
            required property var modelData
            required property int index
            x: modelData[0] * echo.u - width / 2
            y: modelData[1] * echo.u - height / 2
            text: echo.texts[index] || ""
            color: Qt.rgba(1, 1, 1, 0.8)
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
    Rectangle {
        objectName: "dot"
        readonly property real cx: (40 + 120 * echo.h) * echo.u
        readonly property real cy: (40 + 120 * echo.v) * echo.u
        x: cx - width / 2
        y: cy - height / 2
        width: 10 * echo.u
        height: width
        radius: width / 2
        color: Theme.danger
    }
}
