import QtQuick
import Pelmora

// "机型设置": the eleven airframe layouts as tiles; the vehicle's "AIRFRAME" marks one. Picking
// another tile passes the standby guard and asks "机型确认" before writing the code.
Item {
    id: view
    objectName: "layoutSettingView"
    required property Stores stores

    width: parent ? parent.width : 858
    implicitHeight: grid.implicitHeight + 40

    // The code the vehicle reported; 0 (no tile) until the first answer.
    readonly property int selectedCode: {
        const v = params.values["AIRFRAME"]
        return v === undefined || isNaN(v) ? 0 : Math.round(v)
    }
    readonly property var layouts: {
        const rows = params.rows
        return rows.length > 0 ? rows[0].options : []
    }
    property var pending: null // the tile waiting for confirmation

    function diagram(name) { return Theme.asset("/images/factorySettings/" + name + ".svg") }
    function pick(layout) {
        if (layout.value === selectedCode || !params.guard())
            return
        pending = layout
        confirm.open()
    }

    VehicleSetupPage {
        id: params
        link: view.stores.link
        toasts: view.stores.toasts
        page: "LayoutSettingView"
    }
    Component.onCompleted: params.loadOne("AIRFRAME")

    Grid {
        id: grid
        x: 20
        y: 20
        columns: 4
        spacing: 20
        readonly property real tile: Math.floor((view.width - 40 - 3 * spacing) / 4)
        Repeater {
            model: view.layouts
            Rectangle {
                id: tile
                required property var modelData
                readonly property bool active: modelData.value === view.selectedCode
                objectName: "tile_" + modelData.value
                width: grid.tile
                height: grid.tile
                radius: 10
                color: Theme.card
                border.width: 2
                border.color: Qt.rgba(0, 1, 1, tile.active || hover.hovered ? 1 : 0)
                Behavior on border.color { ColorAnimation { duration: 300 } }
                Rectangle { // the glow of the active tile
                    anchors.fill: parent
                    anchors.margins: -5
                    radius: 14
                    color: "transparent"
                    border.width: 4
                    border.color: Qt.rgba(0, 1, 1, 0.3)
                    opacity: tile.active ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                }
                Image {
                    anchors.fill: parent
                    anchors.margins: 10
                    source: view.diagram(tile.modelData.text)
                    sourceSize: Qt.size(width, height)
                    fillMode: Image.PreserveAspectFit
                }
                HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: view.pick(tile.modelData) }
            }
        }
    }

    HeaderConfirm {
        id: confirm
        objectName: "layoutConfirm"
        title: "机型确认"
        onConfirmed: {
            if (view.pending)
                params.write("AIRFRAME", view.pending.value)
        }
        onClosed: view.pending = null
        Image {
            objectName: "confirmDiagram"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 360
            height: 360
            source: view.pending ? view.diagram(view.pending.text) : ""
            sourceSize: Qt.size(360, 360)
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "请注意螺旋桨转动方向"
            color: Theme.highlight
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
}
