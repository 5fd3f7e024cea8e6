import QtQuick
import Pelmora

// One line of the waypoint editing panel: a label, a right-aligned number field with its unit,
// an optional tooltip on the label, and room for a small action at the right. Typing hands the
// text to the editor's debounced edit of `field`; Enter, or leaving the field by Tab or a click,
// applies the typed values at once.
Item {
    id: line
    required property RouteEditor editor
    required property string field
    property string label
    property string suffix
    property string tip
    property alias text: input.text
    property alias input: input
    default property alias extra: extraHolder.data
    readonly property bool hovered: hover.hovered

    width: 240
    height: 26
    opacity: enabled ? 1 : 0.4

    Text {
        id: caption
        textFormat: Text.PlainText
        width: 84
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        text: line.label
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 14
        HoverHandler { id: captionHover }
    }
    Rectangle {
        visible: captionHover.hovered && line.tip !== ""
        x: 0
        y: -height - 4
        z: 10
        width: tipText.implicitWidth + 16
        height: tipText.implicitHeight + 8
        radius: 3
        color: "#e60a193a"
        border.color: Theme.edge
        Text {
            id: tipText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: line.tip
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
    Rectangle {
        x: caption.width
        width: line.width - caption.width
        height: parent.height
        color: Qt.rgba(1, 1, 1, 0.06)
        border.color: input.activeFocus ? Theme.highlight : Theme.outline
        TextInput {
            id: input
            objectName: "input"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 10 + unit.implicitWidth
            horizontalAlignment: TextInput.AlignRight
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
            activeFocusOnTab: true
            onTextEdited: line.editor.editField(line.field, text)
            onActiveFocusChanged: activeFocus ? selectAll() : line.editor.applyPendingEdits()
            Keys.onReturnPressed: line.editor.applyPendingEdits()
            Keys.onEnterPressed: line.editor.applyPendingEdits()
        }
        Text {
            id: unit
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: line.suffix
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
    Item {
        id: extraHolder
        x: line.width + 8
        height: line.height
    }

    // Hovering the line or the action beside it; on top, since the field under it takes hover too.
    Item {
        z: 5
        width: line.width + extraHolder.childrenRect.width + 8
        height: line.height
        HoverHandler { id: hover }
    }
}
