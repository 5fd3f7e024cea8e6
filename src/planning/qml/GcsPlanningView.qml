import QtQuick
import Pelmora

// The route-planning question list, entry of the "航线规划" tab: the "出题" bar for teachers, an
// empty-state box, and a tile per question whose picture opens its training screen. Holds the
// teacher's question editor, shown through "showModal@gcsPlanningEditor".
Item {
    id: view
    required property Stores stores
    readonly property PathPlanningStore store: stores.pathPlanningStore
    readonly property bool teacher: !stores.session.isStudent
    readonly property alias editor: editor

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight

    function showError(e) {
        if (e && e.msg)
            stores.toasts.error(e.msg)
    }

    GcsPlanningEditor {
        id: editor
        bus: view.stores.bus
        store: view.store
        toasts: view.stores.toasts
    }

    Column {
        id: column
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: 39
            visible: view.teacher
            Button {
                objectName: "createQuestion"
                anchors.right: parent.right
                text: "出题"
                onClicked: view.stores.bus.emit("showModal@gcsPlanningEditor")
            }
        }

        BoxM2 {
            objectName: "emptyQuestions"
            visible: view.store.list.length === 0
            width: parent.width
            height: 160
            Column {
                anchors.centerIn: parent
                spacing: 12
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error-circle"; size: 40; opacity: 0.6 }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "请教员先出题"
                    color: Qt.rgba(1, 1, 1, 0.75)
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
            }
        }

        Grid {
            columns: 2
            spacing: 12
            width: parent.width
            Repeater {
                model: view.store.list
                QuestionTile {
                    required property var modelData
                    objectName: "questionTile"
                    width: (column.width - 12) / 2
                    record: modelData
                    coverUrl: view.store.pictureUrl(modelData.imageUrl || "")
                    onOpen: view.stores.router.navigate("/edu/gcs-planning/" + modelData.id + "/train")
                }
            }
        }
    }

    function reload() {
        store.getPathPlanningExamQuestionList().catch(showError)
    }
    Component.onCompleted: reload()
    // Another account signed in: its own questions.
    Connections {
        target: view.store
        function onAccountForgotten() {
            if (view.stores.session.isValid)
                view.reload()
        }
    }
}
