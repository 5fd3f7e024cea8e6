import QtQuick
import QtQuick.Shapes
import Pelmora

// A pill-shaped countdown bar, 360 wide: a stopwatch, a label and the time left as MM∶SS.
//   label      text before the time
//   marked     digits in cyan
//   seconds    whole seconds shown (the display-only use sets this)
//   countdown  optional C++ Countdown (runs on the injected clock); when set the bar shows its
//              `remaining`; start and pause it through the countdown: startTimer(seconds?), pause()
Item {
    id: bar
    property string label
    property bool marked: false
    property int seconds: 0
    property Countdown countdown: null

    readonly property int shown: countdown ? countdown.remaining : Math.max(0, seconds)

    // 360 -> "06∶00" (U+2236 between minutes and seconds).
    function format(total) {
        const pad = n => (n < 10 ? "0" : "") + n
        return pad(Math.floor(total / 60)) + "\u2236" + pad(total % 60)
    }

    implicitWidth: 360
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.03, 0.06, 0.15, 0.85)
        border.color: Theme.edge
        border.width: 1
    }
    Row {
        anchors.centerIn: parent
        spacing: 10
        Shape {
            id: watch
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            ShapePath {
                strokeColor: "#ddc44b"
                strokeWidth: 1.8
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                scale: Qt.size(watch.width / 24, watch.height / 24)
                PathAngleArc { centerX: 12; centerY: 13; radiusX: 8; radiusY: 8; startAngle: 0; sweepAngle: 360 }
                PathSvg { path: "M12 13V9M10 2h4M12 2v3M18.5 5.5l1.5 1.5" }
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: bar.label
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        Text {
            textFormat: Text.PlainText
            objectName: "countdownDigits"
            anchors.verticalCenter: parent.verticalCenter
            text: bar.format(bar.shown)
            color: bar.marked ? "#00ffff" : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
        }
    }
}
