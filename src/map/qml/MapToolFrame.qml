import QtQuick

// The frame of the vertical map tool bars: a dark plate with a blue outline cut at the corners,
// and five small cyan marks on the right edge near the top. cutBottomRight chooses the bottom
// corner (the drawing tool bar cuts the other one).
Item {
    id: frame
    default property alias content: holder.data
    property bool cutBottomRight: true
    property real minimumHeight: 110
    implicitWidth: 34
    implicitHeight: Math.max(minimumHeight, holder.childrenRect.height + 24)
    width: implicitWidth
    height: implicitHeight

    Canvas {
        anchors.fill: parent
        onPaint: {
            const c = getContext("2d")
            const w = width, h = height, cut = 6
            c.reset()
            c.beginPath()
            c.moveTo(cut, 0.5)
            c.lineTo(w - 0.5, 0.5)
            if (frame.cutBottomRight) {
                c.lineTo(w - 0.5, h - cut)
                c.lineTo(w - cut, h - 0.5)
                c.lineTo(0.5, h - 0.5)
            } else {
                c.lineTo(w - 0.5, h - 0.5)
                c.lineTo(cut, h - 0.5)
                c.lineTo(0.5, h - cut)
            }
            c.lineTo(0.5, cut)
            c.closePath()
            c.fillStyle = "#0a193a"
            c.fill()
            c.strokeStyle = "#2590d8"
            c.lineWidth = 1
            c.stroke()
            // Corner pieces.
            c.lineWidth = 2
            c.beginPath()
            c.moveTo(0, cut + 8); c.lineTo(0, cut); c.lineTo(cut, 0); c.lineTo(cut + 8, 0)
            if (frame.cutBottomRight) {
                c.moveTo(w, h - cut - 8); c.lineTo(w, h - cut); c.lineTo(w - cut, h); c.lineTo(w - cut - 8, h)
            } else {
                c.moveTo(0, h - cut - 8); c.lineTo(0, h - cut); c.lineTo(cut, h); c.lineTo(cut + 8, h)
            }
            c.stroke()
            // Marks on the right edge.
            c.fillStyle = "#00ffff"
            for (let i = 0; i < 5; ++i)
                c.fillRect(w - 3, 10 + i * 5, 2, 3)
        }
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }

    Column {
        id: holder
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 12
        spacing: 10
    }
}
