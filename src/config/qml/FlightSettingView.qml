import QtQuick
import Pelmora

// "飞行设置": heights and limits, return heading, the way to a waypoint, speeds, and the fail-safe
// on link loss. Changes are written at once (no standby guard). Without a linked drone only the
// "请连接无人机" box shows; the page loads again whenever a vehicle identity arrives.
Item {
    id: view
    objectName: "flightSettingView"
    required property Stores stores
    readonly property bool connected: stores.link.isConnected

    width: parent ? parent.width : 358
    implicitHeight: connected ? column.implicitHeight + 10 : 140

    FlightSettingsPage {
        id: flight
        link: view.stores.link
        toasts: view.stores.toasts
    }
    Component.onCompleted: flight.open()
    TapHandler { onTapped: view.forceActiveFocus() }

    NoDroneBox { visible: !view.connected }

    component Rows: Column {
        id: rows
        property int group
        visible: group > 0
        width: parent ? parent.width : 0
        spacing: 10
        Repeater {
            model: flight.rowsIn(rows.group)
            SettingRow {
                required property var modelData
                row: modelData
                value: flight.values[modelData.id]
                small: true
                controlWidth: 186
                onReported: function (v) { flight.write(row.id, v) }
            }
        }
    }

    Column {
        id: column
        visible: view.connected
        width: view.width
        spacing: 20
        SettingCard { Rows { group: 1 } }
        SettingCard { Rows { group: 2 } }
        SettingCard {
            objectName: "linkLossCard"
            Item {
                objectName: "linkLossSwitch"
                width: parent.width
                height: 34
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "链路失联返航开关"
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                OptionButtons {
                    objectName: "switchButtons"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 186
                    small: true
                    options: [{ "value": 0, "text": "关闭" }, { "value": 1, "text": "开启" }]
                    value: flight.linkLossOn ? 1 : 0
                    onReported: function (v) { flight.setLinkLoss(v === 1) }
                }
            }
            Rows { group: flight.linkLossOn ? 3 : 0 }
        }
        SettingCard { Rows { group: 4 } }
    }
}
