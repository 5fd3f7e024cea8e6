import QtQuick
import QtQuick.Controls as C
import Pelmora

// A drop-down list of fail-safe actions showing one action of the record; picking an entry
// reports its index. An action the list does not hold shows as its number.
C.ComboBox {
    id: list
    property int action: 0
    signal picked(int action)

    width: 144
    height: 32
    textRole: "text"
    currentIndex: action
    displayText: action >= 0 && action < count ? model[action].text : String(action)
    onActivated: function (index) {
        currentIndex = Qt.binding(function () { return list.action })
        if (index !== action)
            picked(index)
    }

    font.family: Theme.fontFamily
    font.pixelSize: 14
    background: Rectangle {
        radius: 2
        color: Qt.rgba(0, 0, 0, 0.25)
        border.color: list.activeFocus || list.hovered ? Theme.edge : Theme.outline
    }
    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: 10
        verticalAlignment: Text.AlignVCenter
        text: list.displayText
        color: Theme.text
        font: list.font
    }
    delegate: C.ItemDelegate {
        required property var modelData
        required property int index
        width: list.width
        height: 30
        highlighted: list.highlightedIndex === index
        contentItem: Text {
            textFormat: Text.PlainText
            text: modelData.text
            color: index === list.action ? Theme.highlight : Theme.text
            font: list.font
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: highlighted ? Theme.buttonPlate : Theme.plate }
    }
    popup.background: Rectangle { color: Theme.plate; border.color: Theme.edge }
}
