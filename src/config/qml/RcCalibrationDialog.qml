import QtQuick
import Pelmora

// "摇杆校准" ("showModal@rcCalibration"): both sticks as level displays and the calibration
// steps. The page holds the calibrating state: it starts once "开始校准" went out and ends once
// "结束校准" went out. A finish that did not go out keeps the dialog calibrating, says so, and
// offers "仍要关闭" for closing it knowingly.
Modal {
    id: dialog
    objectName: "rcDialog"
    required property VehicleSetupPage params
    required property var sticks // RcInput.sticksFor(mode)
    readonly property bool calibrating: params.rcCalibrating

    uKey: "rcCalibration"
    title: "摇杆校准"
    closeable: false
    onOpened: params.clearCalibrationFailure()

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
        CalibrationFailure { text: dialog.params.calibrationFailure }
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
                onClicked: dialog.params.calibrateRc(true)
            }
            Button {
                objectName: "rcAbandon"
                visible: dialog.calibrating && dialog.params.calibrationFailure !== ""
                text: "仍要关闭"
                onClicked: {
                    dialog.params.abandonRcCalibration()
                    dialog.bus.emit("showModal@rcCalibration", false)
                }
            }
            Button {
                objectName: "rcEnd"
                visible: dialog.calibrating
                text: "结束校准"
                primary: true
                onClicked: dialog.params.calibrateRc(false)
            }
        }
    }
}
