import QtQuick
import QtQuick.Controls.Basic as C
import Pelmora

// The route-planning training screen's main area: the reading / answering countdown, the route
// configuration panel ("航线配置": the legs and the form) and the verdict dialogs. The run's
// rules live in PlanningRun; this view opens and closes it with itself.
Item {
    id: view
    objectName: "pathPlanningConfig"
    required property Stores stores
    readonly property PlanningRun run: stores.planningRun
    readonly property RouteEditor routeEditor: stores.routeEditor
    readonly property bool student: stores.session.isStudent
    property bool panelVisible: false
    // Legs as listed: the closing leg of a closed route is left out.
    readonly property var legs: {
        const groups = routeEditor ? routeEditor.waypointGroups : []
        return routeEditor && routeEditor.isClosed ? groups.slice(0, -1) : groups
    }
    // Locked until the question has loaded: nothing is answered without its task.
    readonly property bool formEnabled: legs.length > 0 && !run.submitted
                                        && stores.pathPlanningStore.detail.id !== undefined
    property var dialog: null

    property int opening: 0
    Component.onCompleted: opening = run.open(stores.router.params.id)
    Component.onDestruction: {
        closeDialog()
        run.close(opening)
    }

    BusHandler {
        bus: view.stores.bus
        event: "show-planning-path-config"
        handler: function (show) {
            view.panelVisible = show === undefined || show === null ? !view.panelVisible : !!show
        }
    }
    // The editor drops the closure when points go; the switch follows.
    Connections {
        target: view.routeEditor
        function onIsClosedChanged() {
            if (!view.routeEditor.isClosed)
                view.run.closed = false
        }
    }
    Connections {
        target: view.run
        function onVerdict(isPass, reasons) { view.showVerdict(isPass, reasons) }
    }

    function submit() {
        const map = stores.registry ? stores.registry.find("map") : null
        run.submit(map ? map.exportJpeg() : "", routeEditor ? routeEditor.waypoints : [])
    }
    function showVerdict(isPass, reasons) {
        closeDialog()
        dialog = verdictComponent.createObject(view, { "isPass": isPass, "reasons": reasons })
    }
    function closeDialog() {
        if (dialog)
            dialog.destroy()
        dialog = null
    }

    // Countdown: reading, then answering (marked).
    CountdownBar {
        objectName: "readingBar"
        visible: view.run.phase === "reading"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        label: "1分钟审题倒计时"
        countdown: view.run.reading
    }
    CountdownBar {
        objectName: "answeringBar"
        visible: view.run.phase === "answering"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        label: "6分钟答题倒计时"
        marked: true
        countdown: view.run.answering
    }

    MouseArea {
        // Keeps pointer input on the panel away from the map.
        visible: view.panelVisible
        x: 20
        y: 90
        width: config.width
        height: config.height
        acceptedButtons: Qt.AllButtons
        onWheel: function (wheel) { wheel.accepted = true }

        ListPanel {
            id: config
            objectName: "configPanel"
            title: "航线配置"
            panelWidth: 320
            width: 320
            scrollbar: true
            maxHeight: view.height - 110
            onClose: view.panelVisible = false

            Text {
                textFormat: Text.PlainText
                objectName: "noLegs"
                visible: view.legs.length === 0
                width: parent ? parent.width : 260
                height: 30
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: "请先添加航点"
                color: "#ddc44b"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Repeater {
                model: view.legs
                LegRow {
                    required property var modelData
                    required property int index
                    objectName: "legRow"
                    width: parent ? parent.width : 260
                    number: index + 1
                    leg: modelData
                    onOpen: view.routeEditor.showInfoWin(index + 1)
                }
            }

            extra: Column {
                objectName: "configForm"
                width: 256
                spacing: 8
                enabled: view.formEnabled
                opacity: enabled ? 1 : 0.6

                SpeedField { key: "horizontal"; label: "水平速度"; objectName: "horizontalField" }
                SpeedField { key: "vertical"; label: "垂直速度"; objectName: "verticalField" }
                Row {
                    spacing: 0
                    FieldLabel { text: "转弯方式" }
                    Column {
                        PlanningCombo {
                            id: swerve
                            objectName: "swerveField"
                            width: 176
                            height: 32
                            model: view.run.turningMethods
                            placeholder: "请选择"
                            currentIndex: model.indexOf(view.run.swerve)
                            onActivated: view.run.swerve = currentText
                            onActiveFocusChanged: if (!activeFocus) view.run.checkField("swerve")
                        }
                        FieldMessage { text: view.run.messages.swerve || "" }
                    }
                }
                Row {
                    spacing: 10
                    C.Switch {
                        id: closedSwitch
                        objectName: "closedSwitch"
                        height: 32
                        checked: view.run.closed
                        indicator: Rectangle {
                            implicitWidth: 40
                            implicitHeight: 20
                            x: closedSwitch.leftPadding
                            y: (closedSwitch.height - height) / 2
                            radius: 10
                            color: closedSwitch.checked ? Theme.edge : Theme.background
                            border.color: Theme.edge
                            Rectangle {
                                x: closedSwitch.checked ? parent.width - width - 2 : 2
                                y: 2
                                width: 16
                                height: 16
                                radius: 8
                                color: Theme.text
                            }
                        }
                        onToggled: {
                            const value = view.run.requestClosed(checked, view.routeEditor ? view.routeEditor.closeable : false)
                            checked = Qt.binding(() => view.run.closed)
                            if (view.routeEditor)
                                view.routeEditor.isClosed = value
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        height: 32
                        verticalAlignment: Text.AlignVCenter
                        text: "闭合航线"
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                    Button {
                        objectName: "submitAnswer"
                        primary: view.student
                        enabled: view.student && !view.run.busy
                        text: view.student ? "提交答题" : "教员不可提交"
                        onClicked: view.submit()
                    }
                }
            }
        }
    }

    component SpeedField: Row {
        id: speed
        property string key
        property string label
        FieldLabel { text: speed.label }
        Column {
            Row {
                C.TextField {
                    objectName: speed.key + "Input"
                    width: 140
                    height: 32
                    // The run's value once; afterwards the field keeps what is typed ("7." stays).
                    Component.onCompleted: {
                        const v = view.run[speed.key]
                        text = v === undefined || v === null ? "" : String(v)
                    }
                    validator: DoubleValidator { bottom: 0; notation: DoubleValidator.StandardNotation }
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    background: Rectangle { color: Theme.background; border.color: Theme.edge }
                    // Checked when left after typing: Tab passing through says nothing.
                    property bool typed: false
                    onTextEdited: { typed = true; view.run[speed.key] = text }
                    onActiveFocusChanged: if (!activeFocus && typed) view.run.checkField(speed.key)
                }
                Text {
                    textFormat: Text.PlainText
                    width: 36
                    height: 32
                    leftPadding: 6
                    verticalAlignment: Text.AlignVCenter
                    text: "m/s"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }
            FieldMessage { text: view.run.messages[speed.key] || "" }
        }
    }

    Component {
        id: verdictComponent
        VerdictDialog {
            onStay: view.closeDialog()
            onLeave: {
                view.stores.router.back()
                view.closeDialog()
            }
        }
    }
}
