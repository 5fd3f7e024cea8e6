import QtQuick
import QtQuick.Controls.Basic as C
import Pelmora

// The teacher's question editor ("showModal@gcsPlanningEditor"): the template library at the
// left; with a template chosen, its task text in editing mode, the period and the name, and
// "取消" / "提交". The rules live in QuestionForm.
Modal {
    id: editor
    uKey: "gcsPlanningEditor"
    title: "使用模版生成考题"
    sideWidth: 240
    required property PathPlanningStore store
    required property Toasts toasts

    property var selectedId: null
    readonly property QuestionForm form: QuestionForm {}
    readonly property bool selected: selectedId !== null && selectedId !== undefined && detail !== null

    function showError(e) {
        if (e && e.msg)
            toasts.error(e.msg)
    }
    // The chosen template's detail; the form takes it over before the task text is rebuilt.
    property var detail: null
    function select(id) {
        if (id === selectedId && detail)
            return // the template already chosen: its inputs keep what was typed
        selectedId = id
        const cached = store.tempDetails[String(id)]
        if (cached) {
            use(cached)
            return
        }
        store.getPathPlanningTempDetail(id).then(function (d) {
            if (editor.selectedId === id)
                editor.use(d)
        }, showError)
    }
    function use(d) {
        form.useTemplate(d)
        detail = d
    }
    function reset() {
        form.clear()
        selectedId = null
        detail = null
    }
    function submit() {
        if (!form.validate())
            return
        if (form.incomplete()) {
            toasts.error("请将考题填写完整")
            return
        }
        store.createPathPlanningExamQuestion(form.question()).then(function () {
            editor.toasts.success("考题创建成功")
            editor.store.getPathPlanningExamQuestionList().catch(editor.showError)
            editor.reset()
            editor.close()
        }, showError)
    }

    onOpened: {
        if (store.tempList.length === 0)
            store.getPathPlanningTempList().catch(showError)
    }

    leftSide: ListPanel {
        title: "模板库"
        panelWidth: 240
        closeable: false
        scrollbar: true
        maxHeight: height
        Repeater {
            model: editor.store.tempList
            Item {
                id: row
                required property var modelData
                readonly property bool chosen: editor.selectedId === modelData.id
                objectName: "templateRow"
                width: parent ? parent.width : 190
                height: 64
                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: 6
                    color: row.chosen ? Qt.rgba(0, 1, 1, 0.12) : "transparent"
                    border.color: row.chosen ? Theme.highlight : Theme.outline
                }
                Image {
                    x: 4
                    y: 4
                    width: 70
                    height: 50
                    source: editor.store.pictureUrl(modelData.imageUrl || "")
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                Icon {
                    x: 80
                    y: 20
                    size: 16
                    name: row.chosen ? "check" : "chevron-right"
                }
                Text {
                    x: 102
                    width: parent.width - 106
                    height: 58
                    verticalAlignment: Text.AlignVCenter
                    text: modelData.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: editor.select(row.modelData.id)
                }
            }
        }
        extra: Text {
            textFormat: Text.PlainText
            text: "请从上面选择一个模版"
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }

    Item {
        implicitWidth: 560
        implicitHeight: editor.selected ? body.implicitHeight : 200

        Text {
            textFormat: Text.PlainText
            objectName: "editorWaiting"
            visible: !editor.selected
            anchors.centerIn: parent
            text: "等待操作..."
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.fontFamily
            font.pixelSize: 16
        }

        Column {
            id: body
            visible: editor.selected
            width: parent.width
            spacing: 14

            ScrollFrame {
                objectName: "editorTaskFrame"
                width: parent.width
                height: Math.min(task.implicitHeight, 380)
                TaskText {
                    id: task
                    objectName: "editorTask"
                    width: parent.width - 8
                    editing: true
                    // Rebuilt for each template, so its fields start from that template's values.
                    content: editor.detail ? (editor.detail.content || "") : ""
                    imageUrl: editor.detail ? editor.store.pictureUrl(editor.detail.imageUrl || "") : ""
                    param: editor.form.param
                    onEdited: function (key, text) { editor.form.setParamText(key, text) }
                }
            }

            Row {
                spacing: 10
                FieldLabel { text: "有效期" }
                Column {
                    spacing: 2
                    DateRangeField {
                        objectName: "periodField"
                        onPicked: function (first, last) { editor.form.setPeriodText(first, last) }
                        onCleared: editor.form.clearPeriod()
                    }
                    FieldMessage { text: editor.form.messages.period || "" }
                }
            }
            Row {
                spacing: 10
                FieldLabel { text: "考题名称" }
                Column {
                    spacing: 2
                    C.TextField {
                        objectName: "questionName"
                        width: 306
                        height: 32
                        text: editor.form.name
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        background: Rectangle { color: Theme.background; border.color: Theme.edge }
                        onTextEdited: editor.form.name = text
                    }
                    FieldMessage { text: editor.form.messages.name || "" }
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 12
                Button { objectName: "cancelQuestion"; text: "取消"; onClicked: { editor.reset(); editor.close() } }
                Button { objectName: "submitQuestion"; primary: true; text: "提交"; onClicked: editor.submit() }
            }
        }
    }
}
