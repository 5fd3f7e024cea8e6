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

    // One Text per piece (a break is an empty full-width line); a placeholder builds its one
    // control into its piece, so a long text costs one item per piece.
    Flow {
        id: flow
        objectName: "taskFlow"
        width: parent.width
        spacing: 0
        Repeater {
            model: model.tokens
            Piece {
                id: piece
                required property var modelData
                readonly property string kind: modelData.kind
                property Item control: null
                text: kind === "text" ? modelData.text : ""
                font.bold: modelData.bold
                width: kind === "break" ? flow.width : control ? control.width + 2 * control.x : implicitWidth
                height: kind === "break" ? 6 : 26
                Component.onCompleted: {
                    if (kind !== "param")
                        return
                    const value = task.param ? task.param[modelData.text] : undefined
                    const form = task.editing && typeof value === "number" ? numberParam
                               : task.editing && task.turningMethods.indexOf(value) >= 0 ? methodParam : valueParam
                    control = form.createObject(piece, { "key": modelData.text, "value": value })
                }
            }
        }
    }

    component Piece: Text {
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 14
        textFormat: Text.PlainText
        height: 26
        verticalAlignment: Text.AlignVCenter
    }

    // A placeholder: its value in display mode; in editing mode a number becomes an input field and
    // a turning method a drop-down. What it is drawn as is fixed when it is created, so typing
    // cannot change it. `value` is the parameter's value then.
    Component {
        id: valueParam
        Piece {
            required property string key
            required property var value
            readonly property var current: task.param ? task.param[key] : undefined
            width: implicitWidth + 4
            horizontalAlignment: Text.AlignHCenter
            text: current === undefined || current === null ? "$" + key + "$" : String(current)
            color: Theme.highlight
            font.bold: true
        }
    }
    Component {
        id: numberParam
        C.TextField {
            required property string key
            required property var value
            objectName: "param_" + key
            x: 1
            y: 1
            width: 54
            height: 24
            leftPadding: 4
            rightPadding: 4
            horizontalAlignment: TextInput.AlignHCenter
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
            Component.onCompleted: text = value === undefined ? "" : String(value)
            onTextEdited: task.edited(key, text)
            background: Rectangle { color: Theme.background; border.color: Theme.edge }
        }
    }
    Component {
        id: methodParam
        PlanningCombo {
            required property string key
            required property var value
            objectName: "method_" + key
            x: 1
            y: 1
            width: 102
            height: 24
            model: task.turningMethods
            Component.onCompleted: currentIndex = task.turningMethods.indexOf(value)
            onActivated: task.edited(key, currentText)
        }
    }
}
