import QtQuick
import QtQuick.Controls as C
import Pelmora

// A filter of the record list: "全部" (empty) or one of `options`; `value` follows the choice.
C.ComboBox {
    id: box
    property string allText: "全部"
    property var options: []
    property string value: ""
    signal picked(string value)

    height: 30
    model: [allText].concat(options)
    currentIndex: Math.max(0, options.indexOf(value) + 1)
    onActivated: function (index) { box.picked(index === 0 ? "" : options[index - 1]) }

    font.family: Theme.fontFamily
    font.pixelSize: 13
    background: Rectangle {
        radius: 2
        color: Qt.rgba(0, 0, 0, 0.25)
        border.color: box.hovered ? Theme.edge : Theme.outline
    }
    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: 8
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: box.displayText
        color: Theme.text
        font: box.font
    }
    // A small chevron leaves the narrow box room for its text ("全部场地").
    indicator: Icon {
        x: box.width - width - 6
        y: (box.height - height) / 2
        name: "chevron-up"
        size: 12
        rotation: 180
    }
    delegate: C.ItemDelegate {
        required property var modelData
        required property int index
        width: box.width
        height: 28
        highlighted: box.highlightedIndex === index
        contentItem: Text { textFormat: Text.PlainText; text: modelData; color: Theme.text; font: box.font; verticalAlignment: Text.AlignVCenter }
        background: Rectangle { color: highlighted ? Theme.buttonPlate : Theme.plate }
    }
    popup.background: Rectangle { color: Theme.plate; border.color: Theme.edge }
}
