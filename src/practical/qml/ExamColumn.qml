import QtQuick
import Pelmora

// The exam's column at the right edge of a training screen: the exit button, the exam stage, the
// last prompt and the fault points (time into the exam and failure text). Only its panels take
// pointer input; the space between lets it through to the map.
Column {
    id: column
    required property Stores stores
    required property string exitText
    readonly property ExamProgress progress: stores.examProgress
    readonly property ExamRecorder recorder: stores.examRecorder
    signal exitClicked()

    objectName: "trainColumn"
    spacing: 10
    width: 310

    // A panel of the column: takes the pointer input that falls on it.
    component Shield: MouseArea {
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: function (wheel) { wheel.accepted = true }
        width: childrenRect.width
        height: childrenRect.height
        x: parent ? parent.width - width : 0
    }
    component PanelText: Text {
        textFormat: Text.PlainText
        width: 280
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }

    Shield {
        Button {
            objectName: "exitTraining"
            icon: "log-out"
            text: column.exitText
            onClicked: column.exitClicked()
        }
    }
    Shield {
        SidePanel {
            objectName: "stagePanel"
            title: "考试阶段"
            icon: "stage"
            width: 310
            MarkedState {
                width: 280
                Text {
                    textFormat: Text.PlainText
                    objectName: "stageText"
                    text: column.progress.stage
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 30
                }
            }
        }
    }
    Shield {
        SidePanel {
            objectName: "promptPanel"
            title: "流程播报"
            icon: "speaker"
            width: 310
            PanelText {
                objectName: "promptText"
                text: column.progress.voicePrompt !== "" ? column.progress.voicePrompt : "N/A"
            }
        }
    }
    Shield {
        SidePanel {
            objectName: "mistakePanel"
            title: "出错点"
            icon: "mistake"
            width: 310
            Column {
                width: 280
                spacing: 4
                PanelText {
                    objectName: "mistakeText"
                    visible: column.recorder.faults.length === 0
                    text: "N/A"
                }
                Repeater {
                    model: column.recorder.faults
                    PanelText {
                        required property var modelData
                        objectName: "mistakeEntry"
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 14
                        text: modelData.n + ". " + modelData.time + "  " + modelData.text
                    }
                }
            }
        }
    }
}
