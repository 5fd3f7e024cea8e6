import QtQuick
import Pelmora

// The route-planning training screen's right-hand column: the exit button and the question panel
// (task text in display mode) that slides out of view and back. Opening fetches the question and
// shows the drawing tools; leaving hides them, brings the main side back and clears the route.
Item {
    id: side
    objectName: "pathPlanningTrain"
    required property Stores stores
    readonly property PathPlanningStore store: stores.pathPlanningStore
    readonly property RouteEditor routeEditor: stores.routeEditor
    property bool panelHidden: false

    function showError(e) {
        stores.toasts.error(e && e.msg ? e.msg : "考题加载失败，请退出后重试")
    }
    function exit() {
        if (stores.planningRun.mayLeave(routeEditor ? routeEditor.count : 0))
            stores.router.back()
    }

    Component.onCompleted: {
        store.getPathPlanningExamQuestionDetail(stores.router.params.id).catch(showError)
        stores.bus.emit("show-draw-tools")
    }
    Component.onDestruction: {
        stores.bus.emit("hide-draw-tools")
        stores.bus.emit("show-main-side", true)
        if (routeEditor)
            routeEditor.reset()
    }

    // A part of the column: takes the pointer input that falls on it.
    component Shield: MouseArea {
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: function (wheel) { wheel.accepted = true }
    }

    Shield {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        width: exitButton.implicitWidth
        height: exitButton.implicitHeight
        Button {
            id: exitButton
            objectName: "exitPlanning"
            icon: "log-out"
            text: "退出《航线规划》训练"
            onClicked: side.exit()
        }
    }

    // The question panel (320 wide) slides 330 to the right, out of view; its toggle stays where
    // it is, so the task can always be shown again.
    Item {
        objectName: "questionArea"
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 59
        width: 320
        height: panel.height
        visible: side.store.detail.id !== undefined
        Shield {
            id: panel
            x: side.panelHidden ? 330 : 0
            width: questionPanel.width
            height: questionPanel.height
            Behavior on x { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
            SidePanel {
                id: questionPanel
                objectName: "questionPanel"
                title: "考题"
                icon: "topic"
                width: 320
                // A long task scrolls inside the window (the panel's title and margins take 82).
                ScrollFrame {
                    objectName: "questionTaskFrame"
                    width: 302
                    height: Math.max(0, Math.min(questionTask.implicitHeight, side.height - 59 - 82 - 10))
                    TaskText {
                        id: questionTask
                        objectName: "questionTask"
                        width: parent.width
                        content: side.store.detail.content || ""
                        imageUrl: side.store.pictureUrl(side.store.detail.imageUrl || "")
                        param: side.store.detail.param || ({})
                    }
                }
            }
        }
        Shield {
            anchors.right: parent.right
            anchors.rightMargin: 12
            width: toggle.width
            height: toggle.height
            TinyButton {
                id: toggle
                objectName: "togglePanel"
                text: side.panelHidden ? "显示" : "隐藏"
                icon: side.panelHidden ? "arrow-left" : "arrow"
                onClick: side.panelHidden = !side.panelHidden
            }
        }
    }
}
