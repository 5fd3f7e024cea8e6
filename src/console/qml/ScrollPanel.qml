import QtQuick

// A scrollable panel: vertical only (horizontal overflow hidden), with a light overlay scroll bar
// that hides 300 ms after the pointer leaves. Without `scrollbar` it simply clips.
Item {
    id: scroller
    property bool scrollbar: true
    default property alias content: column.data
    readonly property real contentHeight: column.implicitHeight
    readonly property real contentWidth: {
        let w = 0
        for (let i = 0; i < column.children.length; ++i)
            w = Math.max(w, column.children[i].implicitWidth)
        return w
    }
    readonly property alias flickable: flick
    clip: true

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        interactive: scroller.scrollbar && contentHeight > height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: flick.width
        }
    }

    HoverHandler { id: hover }

    Rectangle {
        id: bar
        objectName: "scrollBar"
        visible: scroller.scrollbar && flick.contentHeight > flick.height
        anchors.right: parent.right
        width: 4
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.45)
        y: flick.visibleArea.yPosition * scroller.height
        height: Math.max(16, flick.visibleArea.heightRatio * scroller.height)
        opacity: hover.hovered || hideDelay.running || flick.moving ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    // Keeps the bar for 300 ms after the pointer leaves.
    Timer {
        id: hideDelay
        interval: 300
    }
    Connections {
        target: hover
        function onHoveredChanged() { if (!hover.hovered) hideDelay.restart() }
    }
}
