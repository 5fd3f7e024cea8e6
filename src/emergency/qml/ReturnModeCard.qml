import QtQuick
import Pelmora

// One way into the emergency-return training on the overview: a framed card with a title, a small
// dimmed description and its button.
BoxM2 {
    id: card
    required property string title
    required property string description
    required property string buttonText
    property bool buttonEnabled: true
    signal entered()

    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        width: card.width - 2 * card.padding
        spacing: 12
        Text {
            textFormat: Text.PlainText
            text: card.title
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: card.description
            wrapMode: Text.WordWrap
            lineHeight: 1.3
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Button {
            objectName: "cardButton"
            anchors.right: parent.right
            primary: card.buttonEnabled
            enabled: card.buttonEnabled
            text: card.buttonText
            onClicked: card.entered()
        }
    }
}
