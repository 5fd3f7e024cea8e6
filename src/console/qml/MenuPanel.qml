import QtQuick

// The side menu frame: 204 wide, as tall as its place, cut corners, fifteen slanted marks along the
// top edge from 65, 8 apart.
Item {
    id: menu
    default property alias content: body.data
    width: 204

    CutPlate {
        anchors.fill: parent
        cutTopLeft: 0
        cutTopRight: 18
        cutBottomRight: 0
        cutBottomLeft: 18
        fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.95)
        strokeColor: Theme.edge
    }
    SlantMarks {
        x: 65
        y: 3
        count: 15
        spacing: 5
        markWidth: 3
        markHeight: 5
        color: Theme.edge
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.rightMargin: 15
        anchors.bottomMargin: 40
        anchors.leftMargin: 10
    }
}
