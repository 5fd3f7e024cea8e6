import QtQuick
import Pelmora

// One group of the tuning page: slider and option rows on a card, each row's hint at its right.
// A change is proposed through `propose(row, value)`.
SettingCard {
    id: card
    required property ParamPage params
    required property int group
    property var propose: function (row, value) {}

    spacing: 14

    Repeater {
        model: card.params.rowsIn(card.group)
        Item {
            id: line
            required property var modelData
            readonly property var row: modelData
            readonly property var value: card.params.values[row.id]
            readonly property bool slider: row.control === "slider"
            objectName: "row_" + row.id
            width: parent.width
            height: Math.max(control.height, hint.implicitHeight)

            Item {
                id: control
                width: 470
                height: line.slider ? 56 : (line.row.inlineOptions ? 34 : 62)
                ParamSlider {
                    objectName: "slider"
                    visible: line.slider
                    width: parent.width
                    label: line.row.label
                    value: line.value
                    from: line.row.min
                    to: line.row.max
                    step: line.row.step
                    decimals: line.row.decimals
                    unit: line.row.unit
                    onReported: function (v) { card.propose(line.row, v) }
                }
                Text {
                    textFormat: Text.PlainText
                    visible: !line.slider
                    y: line.row.inlineOptions ? 8 : 0
                    text: line.row.label
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                OptionButtons {
                    objectName: "optionButtons"
                    visible: !line.slider
                    x: line.row.inlineOptions ? 150 : 0
                    y: line.row.inlineOptions ? 0 : 26
                    width: parent.width - x
                    small: line.row.inlineOptions
                    options: line.row.options
                    value: line.value
                    onReported: function (v) { card.propose(line.row, v) }
                }
            }
            Text {
                id: hint
                textFormat: Text.PlainText
                objectName: "hint"
                x: control.width + 40
                width: line.width - x
                y: line.slider ? 20 : 0
                text: line.row.hint
                wrapMode: Text.WordWrap
                lineHeight: 1.3
                color: Qt.rgba(1, 1, 1, 0.55)
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}
