import QtQuick
import Pelmora

// The label of a form line: 80 wide, vertically centred on a 32-high field.
Text {
    textFormat: Text.PlainText
    width: 80
    height: 32
    verticalAlignment: Text.AlignVCenter
    color: Theme.text
    font.family: Theme.fontFamily
    font.pixelSize: 14
}
