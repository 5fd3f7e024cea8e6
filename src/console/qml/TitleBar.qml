import QtQuick

// A section heading 36 high with 20 below it: a 66 × 36 icon tab at the left and a 32-high strip
// from 50 to the right end carrying the text.
Item {
    id: bar
    property string icon: "arrow"
    property string text
    property Component iconContent
    default property alias content: strip.data

    implicitWidth: 300
    implicitHeight: 56

    CutPlate {
        x: 50
        y: 2
        width: bar.width - 50
        height: 32
        cut: 0
        cutTopRight: 10
        fillColor: Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.25)
        strokeColor: Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.6)
    }
    CutPlate {
        width: 66
        height: 36
        cut: 0
        cutTopLeft: 10
        cutBottomRight: 10
        fillColor: Theme.tabPlate
        strokeColor: Theme.edge
    }
    Icon {
        visible: !bar.iconContent
        x: (66 - size) / 2
        y: (36 - size) / 2
        name: bar.icon
        size: 20
    }
    Loader {
        active: !!bar.iconContent
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 33 - bar.width / 2
        sourceComponent: bar.iconContent
    }
    Item {
        id: strip
        x: 66 + 24
        y: 2
        width: bar.width - x
        height: 32
        Text {
            textFormat: Text.PlainText
            visible: bar.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: bar.text
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
    }
}
