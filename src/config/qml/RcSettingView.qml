import QtQuick
import Pelmora

// "遥控设置": the pilot's sticks and switch channels as the flight controller receives them, the
// stick mode (drawing only, starts at "美国手" on every opening) and the stick calibration.
Item {
    id: view
    objectName: "rcSettingView"
    required property Stores stores

    width: parent ? parent.width : 858
    implicitHeight: column.implicitHeight + 40

    property int mode: 2 // 2 "美国手", 1 "日本手"
    readonly property var sticks: { rc.sticks; return rc.sticksFor(view.mode) }
    readonly property var switchTexts: ({ 5: ["姿态", "GNSS", "自动悬停"], 6: ["待命", "", "返航"] })

    RcInput { id: rc; link: view.stores.link }
    VehicleSetupPage {
        id: params
        link: view.stores.link
        toasts: view.stores.toasts
        page: "RcSettingView"
    }

    Column {
        id: column
        x: 20
        y: 20
        width: view.width - 40
        spacing: 30

        Row {
            spacing: 40
            Repeater {
                model: [["L", "left"], ["R", "right"]]
                Column {
                    required property var modelData
                    spacing: 8
                    RockerEcho {
                        objectName: "rocker_" + parent.modelData[1]
                        v: view.sticks[parent.modelData[1]].v
                        h: view.sticks[parent.modelData[1]].h
                        texts: view.sticks[parent.modelData[1]].texts
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: parent.modelData[0]
                        color: Theme.highlight
                        font.family: Theme.fontFamily
                        font.pixelSize: 18
                    }
                }
            }
            Rectangle { width: 1; height: 220; color: Theme.outline }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 20
                OptionButtons {
                    objectName: "stickMode"
                    width: 200
                    options: [{ value: 2, text: "美国手" }, { value: 1, text: "日本手" }]
                    value: view.mode
                    onReported: function (v) { view.mode = v }
                }
                Button {
                    objectName: "rcCalibrate"
                    width: 200
                    text: "遥控器校准"
                    onClicked: if (params.guard()) view.stores.bus.emit("showModal@rcCalibration", true)
                }
            }
        }

        Row {
            spacing: 30
            Repeater {
                model: [[5, 6, 7, 8, 9, 10], [11, 12, 13, 14, 15, 16]]
                Column {
                    required property var modelData
                    spacing: 10
                    Repeater {
                        model: parent.modelData
                        Row {
                            required property int modelData
                            readonly property var texts: view.switchTexts[modelData] || ["", "", ""]
                            objectName: "channel" + modelData
                            spacing: 10
                            Rectangle {
                                width: 36
                                height: 30
                                radius: 2
                                color: Theme.tabPlate
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: String(parent.parent.modelData)
                                    color: Theme.text
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                }
                            }
                            OptionButtons { // display only: picking changes nothing
                                objectName: "switch"
                                width: 330
                                height: 30
                                small: true
                                options: [1, 2, 3].map(p => ({ value: p, text: parent.texts[p - 1] }))
                                // A channel without a function shows its position nowhere.
                                value: parent.texts.some(t => t !== "") ? rc.switches[parent.modelData - 1] : 0
                            }
                        }
                    }
                }
            }
        }
    }

    RcCalibrationDialog {
        bus: view.stores.bus
        params: params
        sticks: view.sticks
    }
}
