import QtQuick
import QtQuick.Window

Window {
    id: window
    objectName: "main"
    title: "翔练培训地面站"
    width: 1280
    height: 900
    minimumWidth: 1280
    minimumHeight: 900
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "transparent"
    visible: true

    App {
        objectName: "app"
        anchors.fill: parent
    }
}
