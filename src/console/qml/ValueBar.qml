import QtQuick

// A labelled value with one decimal and its unit over a thin bar.
Column {
    id: bar
    property string label
    property string valueText
    property real fraction: 0
    spacing: 3
    width: 108

    Row {
        spacing: 4
        Text { text: bar.label; color: Qt.rgba(1, 1, 1, 0.7); font.family: Theme.fontFamily; font.pixelSize: 11 }
        Text { objectName: "barValue"; text: bar.valueText; color: Theme.highlight; font.family: Theme.fontFamily; font.pixelSize: 12 }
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
