import QtQuick
import Pelmora

// "摇杆设置": the transmitter or gamepad used for simulated flight. Its raw axes live, which axis
// feeds each stick movement with reverse, one-sided travel, deadband and expo, the travel captured
// by moving the sticks ("开始校准" → "记录中位" → "完成"), the stick mode and saving the profile.
// Without a device the keyboard flies and the sticks below follow the keys.
Item {
    id: view
    objectName: "stickSetupView"
    required property StickInput input
    property string saveNote: ""

    width: parent ? parent.width : 1600
    height: parent ? parent.height : 1000
    focus: true

    // The channels' values in StickChannel order: roll, pitch, yaw, throttle.
    readonly property var outputs: [input.roll, input.pitch, input.yaw, input.throttle]
    readonly property var assignments: input.assignments

    Keys.onPressed: function (e) { e.accepted = !view.input.hasDevice && view.input.keyPressed(e.key) }
    Keys.onReleased: function (e) {
        e.accepted = !view.input.hasDevice && !e.isAutoRepeat && view.input.keyReleased(e.key)
    }
    onActiveFocusChanged: if (!activeFocus) input.releaseKeys()

    Connections {
        target: view.input
        function onProfileChanged() { view.saveNote = "" }
    }

    SidePanel {
        anchors.fill: parent
        anchors.margins: 10
        title: "摇杆设置"

        Column {
            id: page
            x: 10
            y: 8
            width: view.width - 70
            spacing: 16

            Row {
                spacing: 16
                Text {
                    textFormat: Text.PlainText
                    objectName: "deviceLine"
                    text: view.input.hasDevice ? "遥控器：" + view.input.deviceName + "（" + view.input.deviceKey + "）"
                                               : view.input.hint
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "notCalibrated"
                    visible: view.input.hasDevice && !view.input.calibrated
                    text: "尚未校准，请先校准"
                    color: Theme.danger
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                }
            }

            Row {
                spacing: 16
                height: Math.max(axesCard.height, sticksCard.height)

                SettingCard {
                    id: axesCard
                    objectName: "rawAxes"
                    width: 380
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        text: "原始通道"
                        color: Theme.highlight
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: view.input.rawAxes.length === 0
                        text: "未检测到遥控器"
                        color: Qt.rgba(1, 1, 1, 0.6)
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    Repeater {
                        model: view.input.rawAxes
                        Row {
                            id: axisRow
                            required property int index
                            required property int modelData
                            readonly property int travel: view.input.travels[index] ?? 0
                            objectName: "rawAxis" + index
                            spacing: 10
                            Text {
                                textFormat: Text.PlainText
                                width: 56
                                anchors.verticalCenter: parent.verticalCenter
                                text: "通道 " + (axisRow.index + 1)
                                color: Qt.rgba(1, 1, 1, 0.85)
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                            }
                            StickValueBar {
                                objectName: "bar"
                                width: 150
                                anchors.verticalCenter: parent.verticalCenter
                                value: axisRow.modelData / 32768
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: 56
                                horizontalAlignment: Text.AlignRight
                                anchors.verticalCenter: parent.verticalCenter
                                text: String(axisRow.modelData)
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "travel"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: view.input.capturing
                                text: "行程 " + Math.round(axisRow.travel * 100 / 65535) + "%"
                                color: Theme.highlight
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                        }
                    }
                }

                SettingCard {
                    id: sticksCard
                    width: page.width - axesCard.width - 16
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        text: "摇杆分配"
                        color: Theme.highlight
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                    }
                    Repeater {
                        model: 4
                        StickAssignmentRow {
                            required property int index
                            width: sticksCard.width - 40
                            input: view.input
                            stick: index
                            assignment: view.assignments[index]
                            output: view.outputs[view.assignments[index].channel]
                        }
                    }
                }
            }

            SettingCard {
                width: page.width
                Row {
                    spacing: 40
                    Repeater {
                        // Left stick: its vertical and horizontal; right stick likewise (StickAxis order).
                        model: [["左摇杆", 0, 1], ["右摇杆", 2, 3]]
                        Column {
                            required property var modelData
                            readonly property var vertical: view.assignments[modelData[1]]
                            readonly property var horizontal: view.assignments[modelData[2]]
                            function stickValue(a) {
                                const v = view.outputs[a.channel]
                                return a.channel === 3 ? 2 * v - 1 : v
                            }
                            spacing: 6
                            RockerEcho {
                                objectName: "echo" + parent.modelData[1]
                                width: 160
                                height: 160
                                v: (1 - parent.stickValue(parent.vertical)) / 2
                                h: (parent.stickValue(parent.horizontal) + 1) / 2
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: parent.modelData[0]
                                color: Theme.highlight
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                            }
                        }
                    }

                    Column {
                        spacing: 18
                        anchors.verticalCenter: parent.verticalCenter
                        OptionButtons {
                            objectName: "stickMode"
                            width: 220
                            options: [{ value: 2, text: "美国手" }, { value: 1, text: "日本手" }]
                            value: view.input.mode
                            onReported: function (v) { view.input.mode = v }
                        }
                        Row {
                            spacing: 12
                            Button {
                                objectName: "startCapture"
                                visible: !view.input.capturing
                                enabled: view.input.hasDevice
                                text: "开始校准"
                                onClicked: view.input.startCapture()
                            }
                            Button {
                                objectName: "takeCentre"
                                visible: view.input.capturing
                                text: "记录中位"
                                onClicked: view.input.takeCentre()
                            }
                            Button {
                                objectName: "finishCapture"
                                visible: view.input.capturing
                                primary: view.input.centreTaken
                                text: "完成"
                                onClicked: view.input.finishCapture()
                            }
                            Button {
                                objectName: "cancelCapture"
                                visible: view.input.capturing
                                text: "取消"
                                onClicked: view.input.cancelCapture()
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "captureHint"
                            width: 560
                            wrapMode: Text.WordWrap
                            text: !view.input.capturing ? "校准时把每个摇杆推到上下左右的尽头，行程只按记录到的范围计算；不回中的油门摇杆请选“单向”"
                                  : view.input.centreTaken ? "中位已记录，点击“完成”写入各摇杆的行程"
                                  : "将每个摇杆推到上下左右的尽头，再松开回到中位，点击“记录中位”"
                            color: Qt.rgba(1, 1, 1, 0.75)
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                    }

                    Column {
                        spacing: 12
                        anchors.verticalCenter: parent.verticalCenter
                        Button {
                            objectName: "save"
                            primary: true
                            enabled: view.input.hasDevice && !view.input.capturing
                            text: "保存"
                            onClicked: view.saveNote = view.input.save() ? "已保存" : "保存失败"
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "saveNote"
                            text: view.saveNote
                            color: view.saveNote === "已保存" ? Theme.highlight : Theme.danger
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "mayArm"
                            text: view.input.mayArm ? "油门在最低，可以解锁" : "解锁前请把油门拉到最低"
                            color: Qt.rgba(1, 1, 1, 0.75)
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                    }
                }
            }
        }
    }
}
