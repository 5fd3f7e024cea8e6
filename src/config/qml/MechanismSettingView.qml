import QtQuick
import Pelmora

// "机动设置": speed limits of automatic and manual flight, landing precision, attitude control by
// the sticks. Each change passes the standby guard and is written at once.
Item {
    id: view
    objectName: "mechanismSettingView"
    required property Stores stores

    width: parent ? parent.width : 858
    implicitHeight: column.implicitHeight + 20

    ParamPage {
        id: params
        link: view.stores.link
        toasts: view.stores.toasts
        page: "MechanismSettingView"
    }
    Component.onCompleted: params.open()
    TapHandler { onTapped: view.forceActiveFocus() }

    Column {
        id: column
        x: 10
        y: 10
        width: Math.min(view.width - 20, 560)
        spacing: 20
        Repeater {
            model: params.rows
            SettingRow {
                required property var modelData
                row: modelData
                value: params.values[modelData.id]
                controlWidth: 220
                hoverPlate: true
                onReported: function (v) { params.change(row.id, v) }
            }
        }
    }
}
