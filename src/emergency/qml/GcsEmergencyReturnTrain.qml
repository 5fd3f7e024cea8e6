import QtQuick
import Pelmora

// The emergency-return training side view at the right edge: exit, the loss button, the last
// prompt, the errors of the attempt and, for a teacher, the student queue. Opening and leaving the
// screen open and close the exercise; the zones and the track are drawn on the map meanwhile. The
// space between the panels lets pointer input through to the map.
Item {
    id: screen
    objectName: "returnTrain"
    required property Stores stores
    readonly property ReturnTraining training: stores.returnTraining
    readonly property bool teacher: !stores.session.isStudent
    property int opening: 0

    Component.onCompleted: opening = training.open()
    Component.onDestruction: training.close(opening)

    // On the simulated drone: its cockpit (controls, keyboard, pilot's view).
    Loader {
        anchors.fill: parent
        active: screen.stores.simulatedFlight.active
        sourceComponent: SimulatedCockpit { stores: screen.stores }
    }

    ReturnDrawing {
        registry: screen.stores.registry
        training: screen.training
        opening: screen.opening
    }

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
                text: screen.stores.simulatedFlight.active ? "退出模拟训练" : "退出《应急返航》实操训练"
                onClicked: screen.stores.router.back()
            }
        }
        Shield {
            SidePanel {
                objectName: "operationPanel"
                title: "模拟操作"
                icon: "stage"
                width: 310
                Item {
                    width: 280
                    height: lossButton.height
                    Button {
                        id: lossButton
                        objectName: "lossButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        primary: true
                        // Until the attempt ends: sent, lost, then returning.
                        enabled: !screen.training.returning && !screen.training.busy && !screen.training.lost
                        text: "模拟位置丢失"
                        onClicked: screen.training.simulateLoss()
                    }
                    // Busy while the record is sent.
                    Icon {
                        objectName: "lossBusy"
                        visible: screen.training.busy
                        name: "refresh"
                        size: 18
                        anchors.left: lossButton.right
                        anchors.leftMargin: 8
                        anchors.verticalCenter: lossButton.verticalCenter
                        RotationAnimator on rotation {
                            running: screen.training.busy
                            from: 0
                            to: 360
                            duration: 1000
                            loops: Animation.Infinite
                        }
                    }
                }
            }
        }
        Shield {
            SidePanel {
                objectName: "broadcastPanel"
                title: "流程播报"
                icon: "speaker"
                width: 310
                PanelText {
                    objectName: "broadcastText"
                    text: screen.training.broadcast !== "" ? screen.training.broadcast : "N/A"
                }
            }
        }
        Shield {
            visible: screen.training.errorList.length > 0
            SidePanel {
                objectName: "mistakePanel"
                title: "出错点"
                icon: "mistake"
                width: 310
                Column {
                    width: 280
                    spacing: 6
                    Repeater {
                        model: screen.training.errorList
                        Row {
                            required property string modelData
                            objectName: "mistakeRow"
                            spacing: 8
                            Item {
                                width: 14
                                height: 14
                                anchors.verticalCenter: parent.verticalCenter
                                Repeater {
                                    model: [45, -45]
                                    Rectangle {
                                        required property int modelData
                                        anchors.centerIn: parent
                                        width: 16
                                        height: 2.5
                                        color: "#ff5a5a"
                                        rotation: modelData
                                    }
                                }
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: parent.modelData
                                color: Theme.text
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                            }
                        }
                    }
                }
            }
        }
        Shield {
            visible: screen.teacher && screen.training.queue.rows.length > 0
            StudentQueuePanel {
                objectName: "queuePanel"
                queue: screen.training.queue
            }
        }
    }
}
