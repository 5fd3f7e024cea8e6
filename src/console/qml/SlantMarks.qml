import QtQuick
import QtQuick.Shapes

// A row of small slanted bars, the ornament on the frames' edges: one shape of parallelograms, each
// bar's top shifted right by −skew × its height.
Shape {
    id: marks
    property int count: 5
    property color color: Theme.edge
    property real markWidth: 3
    property real markHeight: 6
    property real skew: -0.8
    property real spacing: 3

    width: Math.max(0, count * (markWidth + spacing) - spacing)
    height: markHeight

    ShapePath {
        fillColor: marks.color
        strokeColor: "transparent"
        PathSvg {
            path: {
                const w = marks.markWidth, h = marks.markHeight, lean = -marks.skew * h
                let d = ""
                for (let i = 0; i < marks.count; ++i) {
                    const x = i * (w + marks.spacing)
                    d += "M" + x + " " + h + "L" + (x + w) + " " + h + "L" + (x + w + lean) + " 0L" + (x + lean) + " 0Z"
                }
                return d
            }
        }
    }
}
