import QtQuick
import Pelmora

// "电池管理": two levels of low-voltage protection, each a threshold and an action; both actions
// are packed in one parameter. Changes are written at once. Without a linked drone only the
// "请连接无人机" box shows; the page loads again whenever a vehicle identity arrives.
Item {
    id: view
    objectName: "batterySettingView"
    required property Stores stores
    readonly property bool connected: stores.link.isConnected

    width: parent ? parent.width : 358
    implicitHeight: connected ? column.implicitHeight + 10 : 140

    BatterySettingsPage {
        id: battery
        link: view.stores.link
        toasts: view.stores.toasts
    }
    Component.onCompleted: battery.open()
    TapHandler { onTapped: view.forceActiveFocus() }

    NoDroneBox { visible: !view.connected }

    readonly property var actions: {
        const rows = battery.rowsIn(0)
        return rows.length > 0 ? rows[0].options : []
    }

    component Level: Column {
        id: level
        property int level
        property string title
        width: view.width
        spacing: 10
        TitleBar { width: parent.width; text: level.title; icon: "battery"; height: 36 }
        SettingCard {
            Repeater {
                model: battery.rowsIn(level.level)
                SettingRow {
                    required property var modelData
                    row: modelData
                    value: battery.values[modelData.id]
                    controlWidth: 144
                    onReported: function (v) { battery.write(row.id, v) }
                }
            }
            Item {
                width: parent.width
                height: 34
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "触发动作"
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                ActionList {
                    objectName: "actionList" + level.level
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    model: view.actions
                    action: { battery.values; return battery.action(level.level) }
                    onPicked: function (a) { battery.setAction(level.level, a) }
                }
            }
        }
    }

    Column {
        id: column
        visible: view.connected
        width: view.width
        spacing: 20
        Level { level: 1; title: "一级低电保护" }
        Level { level: 2; title: "二级低电保护" }
    }
}
