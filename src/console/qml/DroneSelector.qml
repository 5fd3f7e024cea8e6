import QtQuick
import "DashboardFormat.js" as Format

// The drone selector, a drop-down that opens upwards. Its face shows the drone pictogram, the
// link status text and an up-chevron; the list has refresh (at most once per 1000 ms) and unlink.
Item {
    id: selector
    property var link: null
    property var droneStore: null
    property bool isStudent: false
    // The time source of the refresh throttle (milliseconds).
    property var now: function () { return Date.now() }

    property bool open: false
    property var lastRefreshMs: null

    readonly property string activeSn: link && link.webSocket && link.webSocket.droneSn ? link.webSocket.droneSn : ""
    readonly property var options: Format.droneOptions(droneStore ? droneStore.list : [], activeSn)
    readonly property string statusText: Format.linkStatusText(link ? !!link.isConnecting : false,
                                                               link ? !!link.isConnected : false)

    // Reloads the drone list unless it was reloaded within the last 1000 ms.
    function refresh() {
        const t = now()
        if (!Format.mayRefresh(lastRefreshMs, t))
            return false
        lastRefreshMs = t
        if (droneStore)
            droneStore.loadDrones("无人机列表已刷新")
        return true
    }
    function unlink() {
        if (link)
            link.disconnect()
    }
    // Links to the option at index when it may be chosen.
    function choose(index) {
        const option = options[index]
        if (!option || option.disabled)
            return false
        if (link)
            link.connect(option.sn)
        open = false
        return true
    }

    implicitWidth: 220
    implicitHeight: 32

    CutPlate {
        anchors.fill: parent
        cut: 0
        cutTopLeft: 8
        cutBottomRight: 8
        fillColor: Theme.buttonPlate
        strokeColor: selector.open ? Theme.highlight : Theme.edge
    }
    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 8
        Icon { name: "drone"; size: 18; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            objectName: "linkStatus"
            anchors.verticalCenter: parent.verticalCenter
            text: selector.statusText
            color: selector.link && selector.link.isConnected ? Theme.highlight : Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
    Icon {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron-up"
        size: 14
        rotation: selector.open ? 180 : 0
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: selector.open = !selector.open
    }

    // The list, above the face.
    Rectangle {
        id: popup
        objectName: "droneList"
        visible: selector.open
        width: Math.max(selector.width, listColumn.implicitWidth + 20)
        height: listColumn.implicitHeight + 16
        y: -height - 4
        z: 10
        color: Theme.background
        border.color: Theme.edge

        Column {
            id: listColumn
            x: 10
            y: 8
            width: popup.width - 20
            spacing: 4

            Item {
                width: parent.width
                height: 24
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "连接无人机"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Icon {
                        objectName: "refreshDrones"
                        name: "refresh"
                        size: 16
                        MouseArea { anchors.fill: parent; anchors.margins: -3; cursorShape: Qt.PointingHandCursor; onClicked: selector.refresh() }
                    }
                    Icon {
                        objectName: "unlinkDrone"
                        name: "unlink"
                        size: 16
                        MouseArea { anchors.fill: parent; anchors.margins: -3; cursorShape: Qt.PointingHandCursor; onClicked: selector.unlink() }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.edge; opacity: 0.5 }
            Repeater {
                model: selector.options
                Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "droneOption"
                    width: listColumn.width
                    height: 26
                    color: modelData.active ? Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.35)
                                            : (optionArea.containsMouse && !modelData.disabled ? Theme.card : "transparent")
                    opacity: modelData.disabled ? 0.4 : 1
                    Text {
                        textFormat: Text.PlainText
                        x: 6
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 12
                        elide: Text.ElideRight
                        text: parent.modelData.label
                        color: parent.modelData.active ? Theme.highlight : Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    MouseArea {
                        id: optionArea
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: !parent.modelData.disabled
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ForbiddenCursor
                        onClicked: selector.choose(parent.index)
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "emptyDrones"
                visible: selector.options.length === 0
                text: Format.emptyDronesText(selector.isStudent)
                color: Qt.rgba(1, 1, 1, 0.6)
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
