import QtQuick

// A titled plate with an inset list area, an optional outlined "extra" area below it, a close
// cross, and with `showArrow` a pointer 10 high at the middle of the bottom edge.
Item {
    id: panel
    required property string title
    property real panelWidth: 0
    property real maxHeight: 0
    property bool scrollbar: false
    property bool closeable: true
    property bool showArrow: false
    signal close()

    default property alias content: list.content
    property alias extra: extraBox.data
    readonly property bool hasExtra: extraBox.children.length > 0

    readonly property real arrowHeight: showArrow ? 10 : 0
    readonly property real bodyHeight: 44 + listArea.height + (hasExtra ? 10 + extraArea.height : 0) + 14

    implicitWidth: panelWidth > 0 ? panelWidth : Math.max(180, list.contentWidth + 24) + 24
    implicitHeight: bodyHeight + arrowHeight

    CutPlate {
        width: panel.width
        height: panel.bodyHeight
        cut: 8
        fillColor: Theme.plate
        strokeColor: Theme.edge
    }
    // Small corner brackets.
    Repeater {
        model: 4
        Item {
            required property int index
            x: index % 2 ? panel.width - 12 : 0
            y: index < 2 ? 0 : panel.bodyHeight - 12
            width: 12
            height: 12
            Rectangle { width: 12; height: 2; y: parent.index < 2 ? 0 : 10; color: Theme.highlight }
            Rectangle { width: 2; height: 12; x: parent.index % 2 ? 10 : 0; color: Theme.highlight }
        }
    }
    // Pointer under the plate.
    CutPlate {
        visible: panel.showArrow
        objectName: "listPanelArrow"
        x: panel.width / 2 - 10
        y: panel.bodyHeight - 1
        width: 20
        height: 11
        cut: 0
        cutBottomLeft: 10
        cutBottomRight: 10
        fillColor: Theme.edge
        strokeWidth: 0
    }
    Text {
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        text: panel.title
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }
    CloseCross {
        visible: panel.closeable
        x: panel.width - 30
        y: 14
        onClicked: panel.close()
    }
    Rectangle {
        id: listArea
        x: 12
        y: 44
        width: panel.width - 24
        readonly property real natural: Math.max(50, list.contentHeight + 20)
        height: panel.maxHeight > 0 ? Math.min(natural, Math.max(50, panel.maxHeight - 44 - 14 - (panel.hasExtra ? 10 + extraArea.height : 0))) : natural
        color: Theme.background
        border.color: Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.35)
        ScrollPanel {
            id: list
            anchors.fill: parent
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            scrollbar: panel.scrollbar
        }
    }
    Rectangle {
        id: extraArea
        objectName: "listPanelExtra"
        visible: panel.hasExtra
        x: 12
        y: listArea.y + listArea.height + 10
        width: panel.width - 24
        height: panel.hasExtra ? extraBox.childrenRect.height + 32 : 0
        color: "transparent"
        border.color: Theme.edge
        Item {
            id: extraBox
            x: 16
            y: 16
            width: parent.width - 32
            height: childrenRect.height
        }
    }
}
