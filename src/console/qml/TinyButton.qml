import QtQuick

// A small filled light-blue button, 20 high and at least 38 wide, one corner cut; its text and
// icon are spread apart.
Item {
    id: tiny
    property string text
    property string icon
    signal click()

    // From the parts, not from the row, whose spacing follows the width.
    implicitWidth: Math.max(38, txt.implicitWidth + (ico.visible ? ico.width + 4 : 0) + 12)
    implicitHeight: 20
    opacity: enabled ? (area.containsMouse ? 1 : 0.9) : 0.5

    CutPlate {
        anchors.fill: parent
        cut: 0
        cutBottomRight: 6
        fillColor: Theme.edge
        strokeWidth: 0
    }
    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: Math.max(4, width - txt.implicitWidth - (ico.visible ? ico.width : 0))
        Text {
            id: txt
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: tiny.text
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        Icon {
            id: ico
            visible: tiny.icon !== ""
            name: tiny.icon
            size: 12
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tiny.click()
    }
}
