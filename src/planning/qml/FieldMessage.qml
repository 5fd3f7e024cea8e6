import QtQuick
import Pelmora

// A form rule's message under its field; takes no room while empty.
Text {
    textFormat: Text.PlainText
    visible: text !== ""
    color: Theme.danger
    font.family: Theme.fontFamily
    font.pixelSize: 12
}
