import QtQuick

// A status field: its pictogram and text.
Row {
    property string icon
    property string text
    spacing: 4
    width: 110
    Icon { name: parent.icon; size: 14; anchors.verticalCenter: parent.verticalCenter }
    Text {
        textFormat: Text.PlainText
        objectName: "statusText"
        anchors.verticalCenter: parent.verticalCenter
        width: 92
        elide: Text.ElideRight
        text: parent.text
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 11
    }
}
