import QtQuick
import Pelmora

// One number of the degree-minute-second dialog with its unit, and the rule it breaks below it.
Column {
    id: field
    required property string part
    property string suffix
    property string error
    property alias text: input.text
    property alias input: input
    signal focusLost()

    spacing: 4
    width: 120

    Rectangle {
        width: field.width
        height: 30
        color: Qt.rgba(1, 1, 1, 0.06)
        border.color: field.error !== "" ? Theme.danger : (input.activeFocus ? Theme.highlight : Theme.outline)
        TextInput {
            id: input
            objectName: "input"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 24
            horizontalAlignment: TextInput.AlignRight
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
            onActiveFocusChanged: if (!activeFocus) field.focusLost()
        }
        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: field.suffix
            color: Qt.rgba(1, 1, 1, 0.7)
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "error"
        height: 16
        text: field.error
        color: Theme.danger
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
}
