import QtQuick

// A labelled value with one decimal and its unit over a thin bar. A value too long for the bar's
// width is elided rather than running into the neighbouring field.
Column {
    id: bar
    property string label
    property string valueText
    property real fraction: 0
    spacing: 3
    width: 108

    Row {
        spacing: 4
        Text { id: labelText; textFormat: Text.PlainText; text: bar.label; color: Qt.rgba(1, 1, 1, 0.7); font.family: Theme.fontFamily; font.pixelSize: 11 }
        Text {
            textFormat: Text.PlainText
            objectName: "barValue"
            width: Math.max(0, bar.width - labelText.width - parent.spacing)
            elide: Text.ElideRight
            text: bar.valueText
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
    Rectangle {
        width: bar.width
        height: 4
        color: Theme.card
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, bar.fraction))
            height: parent.height
            color: Theme.edge
        }
    }
}
