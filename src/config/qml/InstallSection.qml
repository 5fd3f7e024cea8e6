import QtQuick
import Pelmora

// One mounting section of the installation page: its heading, a form (optional direction
// buttons, a picture and the three offset fields) and the hint box (320 wide) at the right.
Column {
    id: section
    required property VehicleSetupPage params
    required property int group
    property string title
    property string picture // URL beside the offsets; empty for none
    property string hintTitle
    property var hints: []
    signal directionPicked(var option)

    readonly property var rows: params.rowsIn(group)
    readonly property var direction: rows.length > 0 && rows[0].control === "options" ? rows[0] : null
    readonly property var offsets: rows.filter(r => r.control === "number")

    spacing: 14
    TitleBar { width: section.width; text: section.title; icon: "install-setting"; height: 36 }
    Item {
        width: section.width
        height: Math.max(form.height, hintBox.height)
        Column {
            id: form
            width: parent.width - 340
            spacing: 14
            Row {
                visible: section.direction !== null
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "安装方向："
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                OptionButtons {
                    objectName: "direction" + section.group
                    width: 4 * 96
                    height: 40
                    options: section.direction ? section.direction.options : []
                    value: section.direction ? section.params.values[section.direction.id] : undefined
                    onReported: function (v) {
                        const o = options.find(x => x.value === v)
                        section.directionPicked(o)
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                text: "偏差设置："
                color: Qt.rgba(1, 1, 1, 0.85)
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Row {
                spacing: 16
                Rectangle {
                    width: 280
                    height: 280
                    radius: 8
                    color: Theme.card
                    Image {
                        objectName: "offsetPicture"
                        anchors.fill: parent
                        anchors.margins: 6
                        source: section.picture
                        sourceSize: Qt.size(268, 268)
                        fillMode: Image.PreserveAspectFit
                    }
                }
                Column {
                    width: form.width - 280 - 16
                    spacing: 14
                    Repeater {
                        model: section.offsets
                        SettingRow {
                            required property var modelData
                            width: parent.width
                            row: modelData
                            value: section.params.values[modelData.id]
                            controlWidth: 130
                            onReported: function (v) { section.params.change(row.id, v) }
                        }
                    }
                }
            }
        }
        Rectangle {
            id: hintBox
            anchors.right: parent.right
            width: 320
            height: hintColumn.implicitHeight + 28
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.3)
            border.color: Theme.outline
            Column {
                id: hintColumn
                x: 14
                y: 14
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    text: section.hintTitle
                    color: Theme.highlight
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                Repeater {
                    model: section.hints
                    Text {
                        textFormat: Text.PlainText
                        required property string modelData
                        text: modelData
                        color: Qt.rgba(1, 1, 1, 0.8)
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
            }
        }
    }
}
