import QtQuick
import Pelmora

// "磁罗盘校准" ("showModal@compassCalibration"): the picture and the steps of the stage the vehicle
// reports (a result reached while shown stays on screen). "开始校准" is offered before a run, after
// a failure and over an earlier run's result; a start that did not go out is said in the dialog.
// Closing stops nothing.
Modal {
    id: dialog
    objectName: "compassDialog"
    required property DroneLinkStore link
    required property VehicleSetupPage params

    uKey: "compassCalibration"
    title: "磁罗盘校准"
    closeable: false
    onOpened: { params.compassOpened(); params.clearCalibrationFailure() }

    readonly property var pictures: ["/assets/compass_calibration0.svg", "/assets/compass_calibration1.svg",
        "/assets/compass_calibration2.svg"]

    Column {
        width: 520
        spacing: 18
        Row {
            spacing: 20
            Rectangle {
                width: 250
                height: 250
                radius: 8
                color: Theme.card
                Image {
                    objectName: "compassPicture"
                    anchors.fill: parent
                    source: Theme.asset(dialog.pictures[dialog.params.compassPicture(dialog.params.compassStage)])
                    sourceSize: Qt.size(250, 250)
                }
            }
            Column {
                width: 250
                spacing: 12
                Repeater {
                    model: dialog.params.compassSteps(dialog.params.compassStage)
                    Row {
                        id: step
                        required property var modelData
                        objectName: "step" + modelData.value + "_" + modelData.state
                        spacing: 10
                        readonly property color tone: modelData.state === "error" ? Theme.danger
                            : modelData.state === "current" ? Theme.highlight
                            : modelData.state === "done" ? Theme.edge : Qt.rgba(1, 1, 1, 0.45)
                        Rectangle {
                            width: 24
                            height: 24
                            radius: 12
                            color: step.modelData.state === "todo" ? "transparent" : step.tone
                            border.color: step.tone
                            border.width: 2
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: step.modelData.state === "done" ? "✓"
                                    : step.modelData.state === "error" ? "✕" : String(step.modelData.value + 1)
                                color: step.modelData.state === "todo" ? step.tone : Theme.background
                                font.pixelSize: 13
                                font.bold: true
                            }
                        }
                        Column {
                            spacing: 2
                            Text {
                                textFormat: Text.PlainText
                                text: step.modelData.title
                                color: step.tone
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: step.modelData.text
                                color: step.modelData.state === "error" ? Theme.danger : Qt.rgba(1, 1, 1, 0.7)
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
        }
        CalibrationFailure { text: dialog.params.calibrationFailure }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            Button { objectName: "compassClose"; text: "关闭"; onClicked: dialog.bus.emit("showModal@compassCalibration", false) }
            Button {
                objectName: "compassStart"
                visible: dialog.params.compassCanStart
                text: "开始校准"
                primary: true
                onClicked: dialog.params.calibrateCompass()
            }
        }
    }
}
