import QtQuick

// A full-height panel along the right edge of the right-hand area (10 beyond it). The "tabs" column
// hangs 51 out of its left side on a backing strip; the page area holds the default content.
Item {
    id: drawer
    width: 300
    property bool scrollbar: false
    property alias tabs: tabColumn.data
    default property alias content: page.content
    // Tabs given (a Repeater in the column counts for nothing: it has no size).
    readonly property int tabCount: {
        let n = 0
        for (let i = 0; i < tabColumn.children.length; ++i)
            if (tabColumn.children[i].height > 0)
                ++n
        return n
    }

    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.rightMargin: -10

    // Backing strip and tabs.
    CutPlate {
        objectName: "tabStrip"
        visible: drawer.tabCount > 0
        x: -51 - 6
        y: 30 - 17
        width: 64
        height: 78 * drawer.tabCount + 34
        cut: 0
        cutTopLeft: 12
        cutBottomLeft: 12
        fillColor: Theme.background
        strokeColor: Theme.edge
    }
    Column {
        id: tabColumn
        objectName: "tabColumn"
        visible: drawer.tabCount > 0
        x: -51
        y: 30
        spacing: 6
    }

    CutPlate {
        anchors.fill: parent
        cut: 0
        cutTopLeft: 16
        cutBottomLeft: 16
        fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.94)
        strokeColor: Theme.edge
        strokeWidth: 2
    }
    SlantMarks { x: 30; y: 4; count: 8; color: Theme.highlight; markHeight: 5 }

    // Page area with a soft inner shadow at its edges.
    Rectangle {
        id: pageArea
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 20
        anchors.topMargin: 20
        anchors.bottomMargin: 10
        color: Theme.background
        border.color: Qt.rgba(0, 0, 0, 0.45)
        border.width: 1
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            color: "transparent"
            border.color: Qt.rgba(0, 0, 0, 0.25)
            border.width: 4
        }
        ScrollPanel {
            id: page
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 20
            anchors.bottomMargin: 20
            scrollbar: drawer.scrollbar
        }
    }
}
