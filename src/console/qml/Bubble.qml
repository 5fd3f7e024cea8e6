import QtQuick
import QtQuick.Shapes

// A speech-bubble frame whose bottom edge ends in a V-shaped pointer 10 deep, at pointerX (the
// middle unless the map moved the bubble off its anchor; no pointer when it points at nothing).
// Hiding dissolves the frame from the top over 0.4 s and fades the title and content over 0.3 s;
// showing reverses it.
Item {
    id: bubble
    property bool shown: true
    property string title
    property real pointerX: width / 2
    property bool pointerShown: true
    default property alias content: body.data

    implicitWidth: Math.max(160, body.childrenRect.width + 40, heading.implicitWidth + 40)
    implicitHeight: body.childrenRect.height + 48 + 36

    // The frame is seen through a window that slides down by 1.4 × the height while hiding.
    Item {
        id: reveal
        width: bubble.width
        height: bubble.height
        clip: true
        y: bubble.shown ? 0 : bubble.height * 1.4
        Behavior on y { NumberAnimation { duration: 400 } }

        Shape {
            id: frame
            y: -reveal.y
            width: bubble.width
            height: bubble.height
            readonly property real b: height - 10
            readonly property real px: Math.max(24, Math.min(width - 24, bubble.pointerX))
            readonly property real tip: bubble.pointerShown ? height - 1 : b
            ShapePath {
                fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.92)
                strokeColor: Theme.edge
                strokeWidth: 1.5
                PathPolyline {
                    path: [Qt.point(12, 1), Qt.point(frame.width - 1, 1), Qt.point(frame.width - 1, frame.b - 12),
                           Qt.point(frame.width - 13, frame.b), Qt.point(frame.px + 10, frame.b),
                           Qt.point(frame.px, frame.tip), Qt.point(frame.px - 10, frame.b),
                           Qt.point(1, frame.b), Qt.point(1, 12), Qt.point(12, 1)]
                }
            }
            SlantMarks { x: frame.width / 2 + 16; y: -1; count: 4; color: Qt.rgba(0.6, 0.9, 1, 0.8); markHeight: 4 }
            SlantMarks { x: 8; y: frame.b - 5; count: 4; color: Qt.rgba(0.6, 0.9, 1, 0.8); markHeight: 4 }
            SlantMarks { x: frame.width - 36; y: frame.b - 5; count: 4; color: Qt.rgba(0.6, 0.9, 1, 0.8); markHeight: 4 }
        }
    }

    Text {
        id: heading
        textFormat: Text.PlainText
        x: 20
        y: 16
        text: bubble.title
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 16
        font.bold: true
        opacity: bubble.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
    Item {
        id: body
        x: 20
        y: 48
        width: Math.max(0, bubble.width - 40)
        height: childrenRect.height
        opacity: bubble.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }
}
