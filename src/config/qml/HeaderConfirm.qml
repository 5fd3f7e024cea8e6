import QtQuick
import QtQuick.Controls as C
import Pelmora

// A confirmation with a header (title and close cross), a body (the default content), "确认" and
// "取消". "确认" emits confirmed and closes at once; "取消", the cross, Escape or a click outside
// only close it.
C.Popup {
    id: dialog
    property string title
    default property alias body: bodyColumn.data
    signal confirmed()

    parent: ConsoleLayers.modalHost ? ConsoleLayers.modalHost : (C.Overlay.overlay ? C.Overlay.overlay : null)
    anchors.centerIn: parent
    modal: true
    dim: true
    closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutside
    padding: 24

    C.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
    background: CutPlate {
        cutTopLeft: 0
        cutTopRight: 16
        cutBottomRight: 0
        cutBottomLeft: 16
        fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.96)
        strokeColor: Theme.edge
        strokeWidth: 2
    }
    contentItem: Column {
        spacing: 20
        Item {
            width: Math.max(bodyColumn.width, 360)
            height: 24
            Text {
                textFormat: Text.PlainText
                objectName: "confirmTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.title
                color: Theme.highlight
                font.family: Theme.fontFamily
                font.pixelSize: 18
            }
            CloseCross {
                objectName: "confirmClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                onClicked: dialog.close()
            }
        }
        Column {
            id: bodyColumn
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            Button {
                objectName: "confirmOk"
                text: "确认"
                primary: true
                onClicked: { dialog.confirmed(); dialog.close() }
            }
            Button { objectName: "confirmCancel"; text: "取消"; onClicked: dialog.close() }
        }
    }
}
