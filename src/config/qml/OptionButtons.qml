import QtQuick
import Pelmora

// A row of equal-width option buttons over one record slot; the option equal to the record is
// selected (none while the slot is empty). Picking another option reports its value; picking the
// selected one reports nothing.
Item {
    id: bar
    property var options: [] // [{value, text}]
    property var value
    property bool small: false
    signal reported(var value)

    readonly property int selectedIndex: {
        if (value === undefined || value === null || isNaN(value))
            return -1
        for (let i = 0; i < options.length; ++i)
            if (Math.abs(options[i].value - Number(value)) < 1e-6)
                return i
        return -1
    }

    implicitWidth: options.length * (small ? 72 : 96)
    implicitHeight: small ? 28 : 34

    Row {
        anchors.fill: parent
        spacing: 6
        Repeater {
            model: bar.options
            Rectangle {
                id: button
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.selectedIndex
                objectName: "option_" + modelData.text
                width: (bar.width - 6 * (bar.options.length - 1)) / Math.max(1, bar.options.length)
                height: bar.height
                radius: 2
                color: selected ? Theme.buttonPlate : Qt.rgba(0, 0, 0, 0.25)
                border.color: selected ? Theme.highlight : (area.containsMouse ? Theme.edge : Theme.outline)
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: button.modelData.text
                    color: button.selected ? Theme.highlight : Qt.rgba(1, 1, 1, 0.8)
                    font.family: Theme.fontFamily
                    font.pixelSize: bar.small ? 12 : 14
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: if (!button.selected) bar.reported(button.modelData.value)
                }
            }
        }
    }
}
