import QtQuick
import QtQuick.Shapes

// A plate with corners cut at 45°, redrawn whenever its size changes. Each corner has its own cut.
Shape {
    id: plate
    property real cut: 10
    property real cutTopLeft: cut
    property real cutTopRight: cut
    property real cutBottomRight: cut
    property real cutBottomLeft: cut
    property color fillColor: Theme.plate
    property color strokeColor: Theme.edge
    property real strokeWidth: 1

    readonly property real _i: strokeWidth / 2
    readonly property var outline: {
        const i = _i, w = width - _i, h = height - _i
        return [Qt.point(i + cutTopLeft, i), Qt.point(w - cutTopRight, i), Qt.point(w, i + cutTopRight),
                Qt.point(w, h - cutBottomRight), Qt.point(w - cutBottomRight, h), Qt.point(i + cutBottomLeft, h),
                Qt.point(i, h - cutBottomLeft), Qt.point(i, i + cutTopLeft), Qt.point(i + cutTopLeft, i)]
    }

    ShapePath {
        fillColor: plate.fillColor
        strokeColor: plate.strokeWidth > 0 ? plate.strokeColor : "transparent"
        strokeWidth: plate.strokeWidth
        joinStyle: ShapePath.MiterJoin
        PathPolyline { path: plate.outline }
    }
}
