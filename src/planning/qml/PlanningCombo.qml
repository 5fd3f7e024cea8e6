import QtQuick
import QtQuick.Controls.Basic as C
import Pelmora

// A drop-down in the console's colours (dark field, light text, cyan edge on focus).
C.ComboBox {
    id: combo
    property string placeholder: ""
    font.family: Theme.fontFamily
    font.pixelSize: 13
    displayText: currentIndex < 0 ? placeholder : currentText
    background: Rectangle {
        color: Theme.background
        border.color: combo.activeFocus || combo.popup.visible ? Theme.highlight : Theme.edge
    }
    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: 8
        verticalAlignment: Text.AlignVCenter
        text: combo.displayText
        color: combo.currentIndex < 0 ? Qt.rgba(1, 1, 1, 0.4) : Theme.text
        font: combo.font
        elide: Text.ElideRight
    }
    indicator: Icon {
        x: combo.width - width - 6
        y: (combo.height - height) / 2
        name: "chevron-up"
        size: 12
        rotation: 180
    }
    delegate: C.ItemDelegate {
        required property string modelData
        required property int index
        width: combo.width
        highlighted: combo.highlightedIndex === index
        contentItem: Text {
            textFormat: Text.PlainText
            text: modelData
            color: Theme.text
            font: combo.font
        }
        background: Rectangle { color: highlighted ? Theme.buttonPlate : Theme.plate }
    }
    popup.background: Rectangle { color: Theme.plate; border.color: Theme.edge }
}
