import QtQuick

// The drawing of a framed modal: plate with cut corners, header tab, edge ornaments.
Item {
    id: frame

    CutPlate {
        anchors.fill: parent
        cutTopLeft: 0
        cutTopRight: 24
        cutBottomRight: 0
        cutBottomLeft: 24
        fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.96)
        strokeColor: Theme.edge
        strokeWidth: 2
    }
    // Header tab.
    CutPlate {
        x: 9
        y: 9
        width: 190
        height: 30
        cut: 0
        cutBottomRight: 12
        fillColor: Theme.tabPlate
        strokeWidth: 0
    }
    Rectangle { x: 9; y: 41; width: frame.width - 50; height: 1; color: Theme.edge; opacity: 0.6 }
    SlantMarks { x: 210; y: 16; count: 5; color: Theme.highlight }
    SlantMarks { anchors.right: parent.right; anchors.rightMargin: 30; anchors.bottom: parent.bottom; anchors.bottomMargin: 8; count: 4 }
    // Corner brackets.
    Rectangle { x: 0; y: 0; width: 18; height: 3; color: Theme.highlight }
    Rectangle { x: 0; y: 0; width: 3; height: 18; color: Theme.highlight }
    Rectangle { x: frame.width - 18; y: frame.height - 3; width: 18; height: 3; color: Theme.highlight }
    Rectangle { x: frame.width - 3; y: frame.height - 18; width: 3; height: 18; color: Theme.highlight }
}
