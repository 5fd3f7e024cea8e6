import QtQuick
import QtQuick.Controls.Basic as C
import Pelmora

// A route-planning task text: the diagram block (picture, take-off star, exam seat box), then the
// text with its placeholders. In display mode a placeholder shows its value; in editing mode a
// number becomes an input field and a turning method a drop-down, whose edits are reported
// through `edited(key, text)`. The service's HTML is never rendered: TaskTextModel reads it into
// tokens that are drawn here as plain text.
Column {
    id: task
    property string content
    property string imageUrl
    property var param: ({})
    property bool editing: false
    signal edited(string key, string text)

    readonly property var turningMethods: ["停止转弯", "协调转弯", "不转弯"]

    spacing: 10

    TaskTextModel {
        id: model
        html: task.content
        imageUrl: task.imageUrl
    }

    // The diagram block.
    Column {
        width: parent.width
        spacing: 4
        Image {
            objectName: "taskDiagram"
            width: parent.width
            height: status === Image.Ready ? Math.min(width * implicitHeight / Math.max(1, implicitWidth), 240) : 0
            source: model.safeImageUrl
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "☆ 起飞点（返航点）"
            color: "#ddc44b"
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: seat.implicitWidth + 20
            height: 24
            color: "transparent"
            border.color: Theme.text
            Text {
                id: seat
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "考试席位"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }

    Flow {
        id: flow
        objectName: "taskFlow"
        width: parent.width
        spacing: 0
        Repeater {
            model: model.tokens
            Loader {
                required property var modelData
                sourceComponent: modelData.kind === "break" ? lineBreak
                               : modelData.kind === "param" ? paramPiece : textPiece
            }
        }
    }

    component Piece: Text {
        property var token
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.bold: token ? token.bold : false
        textFormat: Text.PlainText
        height: 26
        verticalAlignment: Text.AlignVCenter
    }

    Component {
        id: textPiece
        Piece { token: parent ? parent.modelData : null; text: token ? token.text : "" }
    }
    Component {
        id: lineBreak
        Item { width: flow.width; height: 6 }
    }
    Component {
        id: paramPiece
        Item {
            id: slot
            readonly property string key: parent ? parent.modelData.text : ""
            readonly property var value: task.param ? task.param[key] : undefined
            // What the placeholder is drawn as, fixed when it is created so typing cannot change it.
            property string kind: "text"
            Component.onCompleted: {
                if (task.editing && typeof value === "number")
                    kind = "number"
                else if (task.editing && task.turningMethods.indexOf(value) >= 0)
                    kind = "method"
            }
            width: kind === "number" ? 56 : kind === "method" ? 104 : shown.implicitWidth + 4
            height: 26

            Piece {
                id: shown
                visible: slot.kind === "text"
                anchors.centerIn: parent
                text: slot.value === undefined || slot.value === null ? "$" + slot.key + "$" : String(slot.value)
                color: Theme.highlight
                font.bold: true
            }
            C.TextField {
                objectName: "param_" + slot.key
                visible: slot.kind === "number"
                enabled: visible
                anchors.fill: parent
                anchors.margins: 1
                leftPadding: 4
                rightPadding: 4
                horizontalAlignment: TextInput.AlignHCenter
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 14
                Component.onCompleted: text = slot.value === undefined ? "" : String(slot.value)
                onTextEdited: task.edited(slot.key, text)
                background: Rectangle { color: Theme.background; border.color: Theme.edge }
            }
            PlanningCombo {
                objectName: "method_" + slot.key
                visible: slot.kind === "method"
                enabled: visible
                anchors.fill: parent
                anchors.margins: 1
                model: task.turningMethods
                Component.onCompleted: currentIndex = task.turningMethods.indexOf(slot.value)
                onActivated: task.edited(slot.key, currentText)
            }
        }
    }
}
