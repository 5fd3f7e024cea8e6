import QtQuick
import Pelmora

// The queue of students taking turns: one row per student with an arrow (shaking on the current
// student, faint on the others), the name, the passed count in a green tag and the total; under
// the list the buttons to go back by one or skip ahead, both wrapping around.
ListPanel {
    id: panel
    required property StudentQueue queue

    title: "学员排队中"
    panelWidth: 280
    maxHeight: 400
    scrollbar: true
    closeable: false

    Repeater {
        model: panel.queue.rows
        Item {
            id: row
            required property var modelData
            required property int index
            readonly property bool current: index === panel.queue.position
            objectName: "queueRow"
            width: 280 - 24 - 24
            height: 32

            Icon {
                id: arrow
                objectName: "queueArrow"
                name: "arrow"
                size: 16
                anchors.verticalCenter: parent.verticalCenter
                opacity: row.current ? 1 : 0.3
                SequentialAnimation on x {
                    running: row.current
                    loops: Animation.Infinite
                    onStopped: arrow.x = 0
                    NumberAnimation { from: 0; to: 4; duration: 150 }
                    NumberAnimation { from: 4; to: -2; duration: 150 }
                    NumberAnimation { from: -2; to: 0; duration: 150 }
                    PauseAnimation { duration: 600 }
                }
            }
            Text {
                textFormat: Text.PlainText
                x: 26
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 26 - counts.width - 8
                elide: Text.ElideRight
                text: row.modelData.name
                color: Theme.text
                opacity: row.current ? 1 : 0.75
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            Row {
                id: counts
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    objectName: "passedTag"
                    visible: row.modelData.passed > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: passedText.implicitWidth + 10
                    height: 18
                    radius: 3
                    color: Qt.rgba(0.2, 0.75, 0.35, 0.25)
                    border.color: "#3ac35a"
                    Text {
                        id: passedText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: row.modelData.passed
                        color: "#5fe07c"
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "totalText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.total + "次"
                    color: Theme.text
                    opacity: 0.8
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
        }
    }

    extra: Row {
        spacing: 12
        Button {
            objectName: "againButton"
            text: "等等，我再来一遍"
            onClicked: panel.queue.previous()
        }
        Item {
            width: skip.width
            height: skip.height
            // The warning look: an amber plate over the framed button.
            CutPlate {
                anchors.fill: parent
                cutTopLeft: 8
                cutTopRight: 0
                cutBottomRight: 8
                cutBottomLeft: 0
                fillColor: Qt.rgba(0.9, 0.64, 0.24, 0.3)
                strokeColor: "#e6a23c"
                z: 1
                enabled: false
            }
            Button {
                id: skip
                objectName: "skipButton"
                text: "跳过"
                onClicked: panel.queue.next()
            }
        }
    }
}
