import QtQuick
import Pelmora

// "参数设置": tuning of the attitude, heading, filter and position controllers. A released slider
// or a picked option passes the standby guard, then asks for confirmation; "确认" writes the value
// and reads it back.
Item {
    id: view
    objectName: "paramSettingView"
    required property Stores stores

    width: parent ? parent.width : 858
    implicitHeight: column.implicitHeight + 20

    ParamPage {
        id: params
        link: view.stores.link
        toasts: view.stores.toasts
        page: "ParamSettingView"
    }
    Component.onCompleted: params.open()

    function propose(row, value) {
        if (!params.guard())
            return
        confirm.ask(params.confirmText(row.id, value), function () { params.write(row.id, value) })
    }

    ParamConfirm { id: confirm }

    Column {
        id: column
        width: view.width
        spacing: 16
        TitleBar { width: parent.width; text: "感度设置"; icon: "params"; height: 40 }
        TuningGroup { params: params; group: 1; propose: view.propose }
        TuningGroup { params: params; group: 2; propose: view.propose }
        TuningGroup { params: params; group: 3; propose: view.propose }
        TitleBar { width: parent.width; text: "高级设置"; icon: "setting"; height: 40 }
        TuningGroup { params: params; group: 4; propose: view.propose }
    }
}
