import QtQuick

// The framed button: a plate 39 high, as wide as its label (at least 80), with five slanted marks at
// the top right. A primary button has cyan marks, a halo rising from its lower edge and a glow.
Item {
    id: button
    property bool primary: false
    property string text
    property string icon
    signal clicked()

    implicitWidth: Math.max(80, label.implicitWidth + 32)
    implicitHeight: 39
    opacity: enabled ? 1 : 0.5

    CutPlate {
        anchors.fill: parent
        cutTopLeft: 8
        cutTopRight: 0
        cutBottomRight: 8
        cutBottomLeft: 0
        fillColor: Theme.buttonPlate
        strokeColor: area.containsMouse || button.primary ? Theme.highlight : Theme.edge
    }
    Rectangle {
        visible: button.primary
        anchors.fill: parent
        anchors.margins: 2
        gradient: Gradient {
            GradientStop { position: 0.4; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 1, 1, 0.35) }
        }
    }
    SlantMarks {
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: 3
        count: 5
        markWidth: 2
        markHeight: 4
        spacing: 2
        color: button.primary ? Theme.highlight : Theme.edge
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6
        opacity: button.primary || area.containsMouse ? 1 : 0.6
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Icon {
            visible: button.icon !== ""
            name: button.icon
            size: 16
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: button.text
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
            style: button.primary ? Text.Outline : Text.Normal
            styleColor: Qt.rgba(0, 1, 1, 0.25)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
