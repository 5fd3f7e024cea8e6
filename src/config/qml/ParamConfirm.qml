import QtQuick
import QtQuick.Controls as C
import Pelmora

// The confirmation of a parameter change over the main content area: no header, no close button,
// the body text, "确认" and "取消". "确认" runs the change and closes at once; "取消", Escape or a
// click outside close it and nothing runs.
C.Popup {
    id: dialog
    objectName: "paramConfirm"
    property string text
    property var _action: null

    // Opens with body text; action runs on "确认".
    function ask(body, action) {
        text = body
        _action = action
        open()
    }
    function confirm() {
        const action = _action
        _action = null
        close()
        if (action)
            action()
    }

    parent: ConsoleLayers.modalHost ? ConsoleLayers.modalHost : (C.Overlay.overlay ? C.Overlay.overlay : null)
    anchors.centerIn: parent
    modal: true
    dim: true
    closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutside
    padding: 28
    onClosed: _action = null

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
        spacing: 28
        Text {
            textFormat: Text.PlainText
            objectName: "confirmText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(implicitWidth, 280)
            horizontalAlignment: Text.AlignHCenter
            text: dialog.text
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20
            Button { objectName: "confirmOk"; text: "确认"; primary: true; onClicked: dialog.confirm() }
            Button { objectName: "confirmCancel"; text: "取消"; onClicked: dialog.close() }
        }
    }
}
