import QtQuick
import Pelmora

// "摇杆校准" ("showModal@rcCalibration"): both sticks as level displays and the calibration
// steps. The page owns the calibrating flag; the buttons follow it, never the vehicle's answer.
Modal {
    id: dialog
    objectName: "rcDialog"
    required property VehicleSetupPage params
    required property var sticks // RcInput.sticksFor(mode)
    property bool calibrating: false
    signal calibratingSet(bool on)

    uKey: "rcCalibration"
    title: "摇杆校准"
    closeable: false

    Column {
        width: 440
        spacing: 16
        Text {
            textFormat: Text.PlainText
            objectName: "rcNotice"
            width: parent.width
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: dialog.calibrating ? "缓慢推动左右摇杆各方向到最大行程" : "请把所有摇杆、拨杆都置于中位，点击确定开始校准"
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            RockerWeight { objectName: "leftWeight"; v: dialog.sticks.left.v; h: dialog.sticks.left.h }
            RockerWeight { objectName: "rightWeight"; v: dialog.sticks.right.v; h: dialog.sticks.right.h }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            Button {
                objectName: "rcClose"
                visible: !dialog.calibrating
                text: "关闭"
                onClicked: dialog.bus.emit("showModal@rcCalibration", false)
            }
            Button {
                objectName: "rcStart"
                visible: !dialog.calibrating
                text: "开始校准"
                primary: true
                onClicked: { dialog.calibratingSet(true); dialog.params.calibrateRc(true) }
            }
            Button {
                objectName: "rcEnd"
                visible: dialog.calibrating
                text: "结束校准"
                primary: true
                onClicked: { dialog.calibratingSet(false); dialog.params.calibrateRc(false) }
            }
        }
    }
}
