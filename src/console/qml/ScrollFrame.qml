import QtQuick
import QtQuick.Controls.Basic as C
import Pelmora

// A vertical scrolling frame for one long content item: when the content is taller than the
// frame, a scroll bar shows at the right, and the content scrolls by wheel, by dragging the
// content or the bar, and by the keyboard (arrows, Page Up/Down, Home, End) once clicked.
Flickable {
    id: frame
    default property alias content: holder.data
    readonly property bool scrolls: contentHeight > height + 0.5

    contentWidth: width
    contentHeight: holder.childrenRect.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    activeFocusOnTab: scrolls

    // The content keeps clear of the bar's lane whether or not the bar shows, so its height
    // never depends on whether it scrolls.
    Item {
        id: holder
        width: frame.width - bar.width - 4
    }

    C.ScrollBar.vertical: C.ScrollBar {
        id: bar
        objectName: "scrollBar"
        policy: frame.scrolls ? C.ScrollBar.AlwaysOn : C.ScrollBar.AlwaysOff
        width: 8
        contentItem: Rectangle {
            implicitWidth: 6
            radius: 3
            color: bar.pressed ? Theme.highlight : Qt.rgba(1, 1, 1, 0.45)
        }
        background: Rectangle { color: Qt.rgba(1, 1, 1, 0.06); radius: 3 }
    }

    // A click on the text takes the keyboard, unless it went to a field inside the content.
    TapHandler {
        onTapped: {
            let item = frame.Window.activeFocusItem
            while (item && item !== holder)
                item = item.parent
            if (frame.scrolls && !item)
                frame.forceActiveFocus()
        }
    }
    Keys.onUpPressed: bar.decrease()
    Keys.onDownPressed: bar.increase()
    Keys.onPressed: function (event) {
        const page = frame.height / Math.max(1, frame.contentHeight)
        if (event.key === Qt.Key_PageDown)
            bar.position = Math.min(1 - bar.size, bar.position + page)
        else if (event.key === Qt.Key_PageUp)
            bar.position = Math.max(0, bar.position - page)
        else if (event.key === Qt.Key_Home)
            frame.contentY = 0
        else if (event.key === Qt.Key_End)
            frame.contentY = Math.max(0, frame.contentHeight - frame.height)
        else
            return
        event.accepted = true
    }
}
