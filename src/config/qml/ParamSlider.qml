import QtQuick
import QtQuick.Controls as C
import Pelmora

// A slider over one record slot: its label and value on one line, the slider beneath. It shows
// the record, follows a drag, and reports the position when released (end of a drag or a click on
// the track); then it returns to the record until the read-back arrives.
Item {
    id: row
    property var value // the record's value; undefined while the slot is empty
    property string label
    property real from: 0
    property real to: 100
    property real step: 1
    property int decimals: 0
    property string unit
    signal reported(real value)

    readonly property bool empty: value === undefined || value === null || isNaN(value)
    readonly property alias slider: slider
    readonly property real position: Number(slider.value.toFixed(decimals))
    readonly property string shown: slider.pressed ? String(position) + unit
                                   : (empty ? "" : String(Number(Number(value).toFixed(6))) + unit)

    implicitWidth: 420
    implicitHeight: 56

    function follow() {
        slider.value = Qt.binding(function () { return row.empty ? row.from : Number(row.value) })
    }

    Text {
        textFormat: Text.PlainText
        objectName: "sliderLabel"
        text: row.label
        color: Qt.rgba(1, 1, 1, 0.85)
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    Text {
        textFormat: Text.PlainText
        objectName: "sliderValue"
        anchors.right: parent.right
        text: row.shown
        color: Theme.highlight
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    C.Slider {
        id: slider
        objectName: "slider"
        y: 22
        width: row.width
        height: 30
        from: row.from
        to: row.to
        stepSize: row.step
        snapMode: C.Slider.SnapAlways
        Component.onCompleted: row.follow()
        onPressedChanged: {
            if (pressed)
                return
            const v = row.position
            row.follow()
            if (row.empty || v !== Number(row.value))
                row.reported(v)
        }
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Theme.outline
            Rectangle {
                visible: !row.empty || slider.pressed
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Theme.edge
            }
        }
        handle: Rectangle {
            visible: !row.empty || slider.pressed
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 16
            height: 16
            radius: 8
            color: slider.pressed ? Theme.highlight : Theme.text
            border.color: Theme.highlight
            border.width: 2
        }
    }
}
