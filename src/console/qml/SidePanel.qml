import QtQuick

// A plate whose top-left tab (140 wide) holds the icon, cut out of a filled square, and the title.
// "extra" items stand on the top edge at the right.
Item {
    id: panel
    property string icon
    required property string title
    property bool closeable: false
    signal close()

    default property alias content: body.data
    property alias extra: extraRow.data

    implicitWidth: Math.max(240, body.childrenRect.width + 10 + 20)
    implicitHeight: Math.max(120, body.childrenRect.height + 42 + 20)

    CutPlate {
        anchors.fill: parent
        anchors.topMargin: 6
        cutTopLeft: 0
        cutTopRight: 10
        cutBottomRight: 0
        cutBottomLeft: 10
        fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.92)
        strokeColor: Theme.edge
    }
    CutPlate {
        width: 140
        height: 30
        cut: 0
        cutTopRight: 0
        cutBottomRight: 14
        fillColor: Theme.tabPlate
        strokeWidth: 0
    }
    Item {
        x: 8
        y: 4
        width: 22
        height: 22
        Icon { name: "block"; size: 22; opacity: 0.45 }
        Icon {
            anchors.centerIn: parent
            visible: panel.icon !== ""
            name: panel.icon
            size: 15
            opacity: 0.85
        }
    }
    Text {
        textFormat: Text.PlainText
        x: 36
        y: 4
        height: 22
        verticalAlignment: Text.AlignVCenter
        text: panel.title
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }
    Row {
        id: extraRow
        anchors.right: parent.right
        anchors.rightMargin: panel.closeable ? 40 : 12
        y: 0
        spacing: 6
    }
    CloseCross {
        visible: panel.closeable
        x: panel.width - 28
        y: 16
        onClicked: panel.close()
    }
    Item {
        id: body
        x: 10
        y: 42
        width: panel.width - 30
        height: childrenRect.height
    }
}
