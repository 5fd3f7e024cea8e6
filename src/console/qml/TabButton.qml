import QtQuick

// A 48 × 72 tab of a tab drawer: icon above a two-characters-a-line label. The owner marks it
// active; colours fade over 0.6 s.
Item {
    id: tab
    required property string icon
    property string text
    property bool active: false
    signal clicked()

    width: 48
    height: 72

    CutPlate {
        anchors.fill: parent
        cut: 0
        cutTopLeft: 8
        cutBottomLeft: 8
        strokeWidth: 0
        fillColor: tab.active ? Theme.edge : Theme.tabPlate
        Behavior on fillColor { ColorAnimation { duration: 600 } }
    }
    Rectangle {
        objectName: "tabMark"
        x: 0
        y: 14
        width: 3
        height: parent.height - 28
        color: Theme.highlight
        opacity: tab.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 600 } }
    }
    Column {
        anchors.centerIn: parent
        spacing: 2
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tab.icon
            size: 24
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            width: font.pixelSize * 2.4
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: tab.text
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 12
            lineHeight: 0.95
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tab.clicked()
    }
}
