import QtQuick
import Pelmora

// "水平校准" ("showModal@levelCalibration"): the live roll and pitch and "校准", which sends the
// level calibration; the user judges success by both values approaching 0. A command that did not
// go out is said in the dialog. Closed by "关闭" only.
Modal {
    id: dialog
    objectName: "levelDialog"
    required property DroneLinkStore link
    required property VehicleSetupPage params

    uKey: "levelCalibration"
    title: "水平校准"
    closeable: false
    onOpened: params.clearCalibrationFailure()

    function degrees(v) { return (v === undefined || isNaN(v) ? 0 : v).toFixed(2) + "°" }

    Column {
        width: 440
        spacing: 18
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: "点击校准按钮后，横滚角和俯仰角趋近于0表示校准成功"
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 40
            Repeater {
                model: [["横滚角：", "roll"], ["俯仰角：", "pitch"]]
                Text {
                    textFormat: Text.PlainText
                    required property var modelData
                    objectName: "level_" + modelData[1]
                    text: modelData[0] + dialog.degrees(dialog.link.attitude[modelData[1]])
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
            }
        }
        CalibrationFailure { text: dialog.params.calibrationFailure }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            Button { objectName: "levelClose"; text: "关闭"; onClicked: dialog.bus.emit("showModal@levelCalibration", false) }
            Button { objectName: "levelStart"; text: "校准"; primary: true; onClicked: dialog.params.calibrateLevel() }
        }
    }
}
