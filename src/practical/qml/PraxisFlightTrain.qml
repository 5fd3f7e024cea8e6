import QtQuick
import Pelmora

// The practical-flight training screen, over the map: opens the training for the route's field when
// it is created and closes it when it goes. A column at the right edge shows the exit button, the
// exam stage, the last prompt and the fault points (time into the exam and failure text, each also
// a numbered marker on the map); the space between lets pointer input through to the map.
Item {
    id: screen
    objectName: "praxisFlightTrain"
    required property Stores stores
    readonly property ExamProgress progress: stores.examProgress
    readonly property ExamRecorder recorder: stores.examRecorder
    property int opening: 0

    Component.onCompleted: opening = stores.training.open(stores.router.params.id)
    Component.onDestruction: stores.training.close(opening)

    FaultMarkers { registry: screen.stores.registry; faults: screen.recorder.faults }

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

    Column {
        objectName: "trainColumn"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 10
        width: 310

        Shield {
            Button {
                objectName: "exitTraining"
                icon: "log-out"
                text: "退出《实践飞行》训练"
                onClicked: screen.stores.router.back()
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
                        text: screen.progress.stage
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
                    text: screen.progress.voicePrompt !== "" ? screen.progress.voicePrompt : "N/A"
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
                        visible: screen.recorder.faults.length === 0
                        text: "N/A"
                    }
                    Repeater {
                        model: screen.recorder.faults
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
}
