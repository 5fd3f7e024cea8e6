import QtQuick
import Pelmora

// The service's verdict over the main area: "恭喜" / "答题通过~" in the success look, or
// "抱歉，答题未通过" with a bulleted reason per line in the danger look. It closes only through
// its buttons: "留在当前界面" (stay) and "退出答题" (leave).
Item {
    id: dialog
    objectName: "verdictDialog"
    property bool isPass: false
    property var reasons: []
    signal stay()
    signal leave()

    readonly property color look: isPass ? "#52c41a" : Theme.danger

    anchors.fill: parent
    z: 100

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.3)
        // Clicks outside do nothing.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true; onWheel: function (w) { w.accepted = true } }
    }
    focus: true
    Keys.onEscapePressed: function (event) { event.accepted = true }

    CutPlate {
        anchors.centerIn: parent
        width: 400
        height: Math.max(180, body.implicitHeight + 110)
        fillColor: Theme.plate
        strokeColor: dialog.look
        strokeWidth: 2
        Text {
            textFormat: Text.PlainText
            objectName: "verdictTitle"
            x: 20
            y: 16
            text: dialog.isPass ? "恭喜" : "抱歉，答题未通过"
            color: dialog.look
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        Column {
            id: body
            x: 24
            y: 52
            width: parent.width - 48
            spacing: 6
            Text {
                textFormat: Text.PlainText
                visible: dialog.isPass
                text: "答题通过~"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Repeater {
                model: dialog.isPass ? [] : dialog.reasons
                Text {
                    required property string modelData
                    width: body.width
                    text: "• " + modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            spacing: 10
            SmallAction { objectName: "stayAfterVerdict"; text: "留在当前界面"; color: Theme.tabPlate; onClicked: dialog.stay() }
            SmallAction { objectName: "leaveAfterVerdict"; text: "退出答题"; color: dialog.look; onClicked: dialog.leave() }
        }
    }
}
