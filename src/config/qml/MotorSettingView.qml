import QtQuick
import Pelmora

// "电机设置": the eight servo outputs live, each with "检测", a 3 s spin at 20 % after the standby
// guard. The first test on a linked drone asks first that the propellers are off; while a test
// runs every "检测" is disabled. The spinning motor shows in its bar.
Item {
    id: view
    objectName: "motorSettingView"
    required property Stores stores
    readonly property var motors: stores.link.motors

    width: parent ? parent.width : 858
    implicitHeight: column.implicitHeight + 40

    VehicleSetupPage {
        id: params
        link: view.stores.link
        toasts: view.stores.toasts
        page: "MotorSettingView"
        onPropellersCheckNeeded: function (motor) {
            propellersConfirm.motor = motor
            propellersConfirm.open()
        }
    }

    Column {
        id: column
        x: 20
        y: 20
        width: Math.min(view.width - 40, 640)
        spacing: 18
        Repeater {
            model: 8
            Item {
                id: row
                required property int index
                readonly property int motor: index + 1
                readonly property real raw: {
                    const v = view.motors["Servo" + motor + "Raw"]
                    return v === undefined || v === null || isNaN(v) ? 0 : Number(v)
                }
                objectName: "motorRow" + motor
                width: column.width
                height: 34
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    text: "M" + row.motor
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
                Rectangle { // the bar from 1000 to 2000; not operable
                    objectName: "bar"
                    x: 48
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 48 - 80 - 90
                    height: 8
                    radius: 4
                    color: Qt.rgba(1, 1, 1, 0.15)
                    readonly property real fraction: Math.max(0, Math.min(1, (row.raw - 1000) / 1000))
                    Rectangle {
                        objectName: "fill"
                        width: parent.width * parent.fraction
                        height: parent.height
                        radius: 4
                        color: Theme.highlight
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "value"
                    x: parent.width - 80 - 90 + 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.raw === 0 ? "N/A" : String(row.raw)
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                Button {
                    objectName: "testButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "检测"
                    enabled: !view.stores.link.motorTestRunning
                    onClicked: if (enabled) params.testMotor(row.motor)
                }
            }
        }
    }

    HeaderConfirm {
        id: propellersConfirm
        objectName: "propellersConfirm"
        property int motor: 0
        title: "电机检测确认"
        onConfirmed: params.confirmPropellersOff(motor)
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "检测前请确认已拆下全部螺旋桨"
            color: Theme.danger
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
        Text {
            textFormat: Text.PlainText
            objectName: "propellersNote"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "确认后M" + propellersConfirm.motor + "将以20%油门转动3秒"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
}
