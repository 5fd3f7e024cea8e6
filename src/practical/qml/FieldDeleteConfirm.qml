import QtQuick
import Pelmora

// The danger-themed confirmation of deleting a field (or, with another question, a record), laid over its host (the "interlayer"):
// "操作确认" / "确认删除这个场地？". The owner closes it.
Item {
    id: confirm
    property string question: "确认删除这个场地？"
    signal accepted()
    signal rejected()

    anchors.fill: parent
    z: 100

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.3)
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }
    CutPlate {
        id: plate
        objectName: "deleteConfirm"
        anchors.centerIn: parent
        width: 360
        height: 170
        fillColor: Theme.plate
        strokeColor: Theme.danger
        strokeWidth: 2
        Text {
            textFormat: Text.PlainText
            x: 20
            y: 16
            text: "操作确认"
            color: Theme.danger
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: confirm.question
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Row {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            spacing: 10
            SmallAction { objectName: "cancelDelete"; text: "取消"; color: Theme.tabPlate; onClicked: confirm.rejected() }
            SmallAction { objectName: "confirmDelete"; text: "确定"; color: Theme.danger; onClicked: confirm.accepted() }
        }
    }
}
