import QtQuick
import Pelmora

// One physical stick movement on the calibration screen: which raw axis feeds it, reverse,
// one-sided travel, deadband and expo, and the channel it drives in the current mode, live.
Item {
    id: row
    required property StickInput input
    required property int stick // StickAxis order: left vertical, left horizontal, right vertical, right horizontal
    required property var assignment // one entry of input.assignments
    required property real output // the channel's value now
    readonly property var stickNames: ["左摇杆 上下", "左摇杆 左右", "右摇杆 上下", "右摇杆 左右"]
    readonly property var channelNames: ["横滚", "俯仰", "偏航", "油门"]
    readonly property bool throttle: assignment.channel === 3

    objectName: "assignment" + stick
    implicitHeight: 96

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Qt.rgba(0, 0, 0, 0.2)
        border.color: Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.25)
    }

    Column {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 130
        spacing: 6
        Text {
            textFormat: Text.PlainText
            text: row.stickNames[row.stick]
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        Text {
            textFormat: Text.PlainText
            objectName: "channel"
            text: row.channelNames[row.assignment.channel]
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
        Text {
            textFormat: Text.PlainText
            text: row.assignment.calibrated ? "已校准" : "未校准"
            color: row.assignment.calibrated ? Qt.rgba(1, 1, 1, 0.6) : Theme.danger
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }

    Column {
        x: 160
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Row {
            spacing: 6
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                text: "通道"
                color: Qt.rgba(1, 1, 1, 0.85)
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            OptionButtons {
                objectName: "axisChoice"
                small: true
                width: Math.max(1, row.input.rawAxes.length + 1) * 36
                options: [{ value: -1, text: "无" }].concat(row.input.rawAxes.map((v, i) => ({ value: i, text: String(i + 1) })))
                value: row.assignment.axis
                onReported: function (v) { row.input.setAxis(row.stick, v) }
            }
        }
        Row {
            spacing: 8
            Item { width: 38; height: 1 }
            StickToggle {
                objectName: "reverse"
                text: "反向"
                checked: row.assignment.reverse
                onToggled: function (on) { row.input.setReverse(row.stick, on) }
            }
            StickToggle {
                objectName: "oneSided"
                text: "单向"
                checked: row.assignment.oneSided
                onToggled: function (on) { row.input.setOneSided(row.stick, on) }
            }
        }
    }

    ParamSlider {
        objectName: "deadband"
        x: expo.x - 190
        anchors.verticalCenter: parent.verticalCenter
        width: 170
        label: "死区"
        from: 0
        to: 0.5
        step: 0.01
        decimals: 2
        value: row.assignment.deadband
        onReported: function (v) { row.input.setDeadband(row.stick, v) }
    }
    ParamSlider {
        id: expo
        objectName: "expo"
        x: outputColumn.x - 190
        anchors.verticalCenter: parent.verticalCenter
        width: 170
        label: "曲线"
        from: 0
        to: 1
        step: 0.05
        decimals: 2
        value: row.assignment.expo
        onReported: function (v) { row.input.setExpo(row.stick, v) }
    }

    Column {
        id: outputColumn
        x: row.width - width - 16
        anchors.verticalCenter: parent.verticalCenter
        width: 160
        spacing: 8
        Text {
            textFormat: Text.PlainText
            objectName: "outputValue"
            anchors.right: parent.right
            text: (row.throttle ? "" : (row.output > 0 ? "+" : "")) + row.output.toFixed(2)
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        StickValueBar {
            objectName: "output"
            width: parent.width
            centred: !row.throttle
            value: row.output
            fill: Theme.highlight
        }
    }
}
