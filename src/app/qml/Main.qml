import QtQuick
import QtQuick.Window
import Pelmora

Window {
    id: window
    objectName: "main"
    title: "翔练培训地面站"
    width: 1280
    height: 900
    minimumWidth: 1280
    minimumHeight: 900
    // Centred on the screen when not maximised.
    x: (Screen.desktopAvailableWidth - width) / 2
    y: (Screen.desktopAvailableHeight - height) / 2
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "transparent"

    // The composition root's single instances, handed down to every screen that uses them.
    required property Stores stores

    App {
        anchors.fill: parent
        stores: window.stores
    }
}
