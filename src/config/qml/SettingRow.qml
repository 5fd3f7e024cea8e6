import QtQuick
import Pelmora

// One setting row over a row of the parameter table: its label at the left and, at the right,
// a number field or option buttons over the record's value. Reports the control's value.
Item {
    id: line
    required property var row // ParamMeta as a map
    property var value
    property bool small: false
    property real controlWidth: 180
    property bool hoverPlate: false
    signal reported(real value)

    width: parent ? parent.width : 300
    implicitHeight: 34
    objectName: "row_" + row.id

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: -10
        anchors.rightMargin: -10
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.35)
        opacity: line.hoverPlate && hover.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
    HoverHandler { id: hover }

    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: line.row.label
        color: Qt.rgba(1, 1, 1, 0.85)
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    ParamNumberField {
        objectName: "numberField"
        visible: line.row.control === "number"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: line.controlWidth
        value: line.value
        min: line.row.min
        max: line.row.max
        step: line.row.step
        decimals: line.row.decimals
        unit: line.row.unit
        onReported: function (v) { line.reported(v) }
    }
    OptionButtons {
        objectName: "optionButtons"
        visible: line.row.control === "options"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: line.controlWidth
        small: line.small
        options: line.row.options
        value: line.value
        onReported: function (v) { line.reported(v) }
    }
}
