import QtQuick
import Pelmora

// The level display of the RC calibration: thick grey cross lines from 40 to 160 with one red dot
// on each (x = 100 + 120·(h − 0.5), y = 100 + 120·(v − 0.5)), v and h in whole percent.
Item {
    id: weight
    property real v: 0
    property real h: 0
    readonly property real u: width / 200

    width: 200
    height: 200

    Rectangle { x: 40 * weight.u; y: 100 * weight.u - 3; width: 120 * weight.u; height: 6; radius: 3; color: "#7b8494" }
    Rectangle { x: 100 * weight.u - 3; y: 40 * weight.u; width: 6; height: 120 * weight.u; radius: 3; color: "#7b8494" }
    Repeater {
        model: 2
        Rectangle {
            required property int index
            objectName: index === 0 ? "hDot" : "vDot"
            readonly property real cx: index === 0 ? 100 + 120 * (weight.h - 0.5) : 100
            readonly property real cy: index === 0 ? 100 : 100 + 120 * (weight.v - 0.5)
            x: cx * weight.u - width / 2
            y: cy * weight.u - height / 2
            width: 8 * weight.u
            height: width
            radius: width / 2
            color: Theme.danger
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "vText"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 170 * weight.u
        text: Math.round(weight.v * 100) + "%"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
    Text {
        textFormat: Text.PlainText
        objectName: "hText"
        x: 166 * weight.u
        anchors.verticalCenter: parent.verticalCenter
        text: Math.round(weight.h * 100) + "%"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
}
