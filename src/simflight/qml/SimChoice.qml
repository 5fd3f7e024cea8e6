import QtQuick
import Pelmora

// A labelled row of option buttons; the chosen one is highlighted.
Column {
    id: choice
    required property string label
    required property var options // texts
    property int current: 0
    signal chosen(int index)

    spacing: 6
    Text {
        textFormat: Text.PlainText
        text: choice.label
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }
    Flow {
        width: choice.width
        spacing: 8
        Repeater {
            model: choice.options
            Button {
                required property int index
                required property string modelData
                objectName: "choice_" + modelData
                text: modelData
                primary: index === choice.current
                onClicked: choice.chosen(index)
            }
        }
    }
}
