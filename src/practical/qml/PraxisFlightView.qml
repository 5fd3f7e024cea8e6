import QtQuick
import Pelmora

// The training field list, entry of the practical-flight tab: a create button for teachers, an
// empty-state box, and one card per field with the way into its exam. Deleting asks first, in a
// dialog on the "interlayer".
Item {
    id: view
    required property Stores stores
    readonly property FieldStore fieldStore: stores.fieldStore
    readonly property bool teacher: !stores.session.isStudent
    property var confirm: null

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight

    function showError(e) {
        if (e && e.msg)
            stores.toasts.error(e.msg)
    }
    function reload() {
        fieldStore.getFields().catch(showError)
    }
    function startExam(record) {
        fieldStore.updateFieldDetail(record)
        stores.router.navigate("/edu/praxis-flight/" + record.id + "/train")
    }
    function edit(record) {
        fieldStore.updateFieldDetail(record)
        stores.router.navigateByName("PraxisFlightFieldEditor", { "id": record.id })
    }
    // The "interlayer" of the main frame; without one (tests) the window's content.
    function interlayer() {
        for (let p = view.parent; p; p = p.parent)
            for (let i = 0; i < p.children.length; ++i)
                if (p.children[i].objectName === "interlayer")
                    return p.children[i]
        return view.Window.window ? view.Window.window.contentItem : view
    }
    function askDelete(record) {
        closeConfirm()
        confirm = confirmComponent.createObject(interlayer(), { "fieldId": record.id })
    }
    function closeConfirm() {
        if (confirm)
            confirm.destroy()
        confirm = null
    }

    Component {
        id: confirmComponent
        FieldDeleteConfirm {
            id: dialog
            property var fieldId
            onRejected: view.closeConfirm()
            onAccepted: view.fieldStore.deleteField(fieldId).then(function () {
                view.reload()
                view.closeConfirm()
                view.stores.toasts.success("删除成功")
            }, view.showError)
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: 39
            Button {
                objectName: "simulatedExam"
                text: "① 模拟训练"
                onClicked: view.stores.router.navigateByName("SimulatedFlightView")
            }
            Button {
                objectName: "createField"
                visible: view.teacher
                anchors.right: parent.right
                text: "创建场地"
                onClicked: view.stores.router.navigateByName("PraxisFlightFieldCreator")
            }
        }

        BoxM2 {
            objectName: "emptyFields"
            visible: view.fieldStore.list.length === 0
            width: parent.width
            height: 160
            Column {
                anchors.centerIn: parent
                spacing: 12
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "char8"; size: 40; opacity: 0.6 }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "请教员先创建场地"
                    color: Qt.rgba(1, 1, 1, 0.75)
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
            }
        }

        Repeater {
            model: view.fieldStore.list
            FieldCard {
                required property var modelData
                objectName: "fieldCard"
                width: column.width
                record: modelData
                envGrades: view.stores.common ? view.stores.common.envGradeList : []
                teacher: view.teacher
                onCoverClicked: view.stores.toasts.info("待开放，敬请期待")
                onStartExam: view.startExam(modelData)
                onDeleteClicked: view.askDelete(modelData)
                onEditClicked: view.edit(modelData)
            }
        }
    }

    Component.onCompleted: if (stores.session.isValid) reload()
    // Another account signed in: its own fields.
    Connections {
        target: view.fieldStore
        function onAccountForgotten() {
            if (view.stores.session.isValid)
                view.reload()
        }
    }
    Component.onDestruction: closeConfirm()
}
