import QtQuick
import Pelmora

// A calibration command that did not reach the vehicle, said inside its dialog (the toast may sit
// behind it). Hidden while nothing failed.
Text {
    objectName: "calibrationFailure"
    textFormat: Text.PlainText
    visible: text !== ""
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    color: Theme.danger
    font.family: Theme.fontFamily
    font.pixelSize: 14
}
