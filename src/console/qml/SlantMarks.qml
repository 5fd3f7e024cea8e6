import QtQuick

// A row of small slanted bars, the ornament on the frames' edges.
Row {
    id: marks
    property int count: 5
    property color color: Theme.edge
    property real markWidth: 3
    property real markHeight: 6
    property real skew: -0.8
    spacing: 3

    Repeater {
        model: marks.count
        Rectangle {
            width: marks.markWidth
            height: marks.markHeight
            color: marks.color
            transform: Matrix4x4 {
                matrix: Qt.matrix4x4(1, marks.skew, 0, -marks.skew * marks.markHeight, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
            }
        }
    }
}
