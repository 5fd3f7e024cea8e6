import QtQuick
import Pelmora

// The kept exams, newest first, with filters by field, student and verdict; each card replays,
// exports or (after a confirmation) deletes its record.
Item {
    id: view
    required property ExamRecordStore records
    // A student sees only their own records: no filter by student.
    property bool student: false
    readonly property int filterCount: student ? 2 : 3
    signal openRecord(var id)
    property var confirm: null

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight

    function verdictColor(v) {
        return v === "考试通过" ? "#1bbc9b" : v === "考试未通过" ? Theme.danger : "#f0ad4e"
    }
    // The "interlayer" of the main frame; without one (tests) the window's content.
    function interlayer() {
        for (let p = view.parent; p; p = p.parent)
            for (let i = 0; i < p.children.length; ++i)
                if (p.children[i].objectName === "interlayer")
                    return p.children[i]
        return view.Window.window ? view.Window.window.contentItem : view
    }
    function askDelete(id) {
        closeConfirm()
        confirm = confirmComponent.createObject(interlayer(), { "recordId": id })
    }
    function closeConfirm() {
        if (confirm)
            confirm.destroy()
        confirm = null
    }
    Component {
        id: confirmComponent
        FieldDeleteConfirm {
            property var recordId
            question: "确认删除这条训练记录？"
            onRejected: view.closeConfirm()
            onAccepted: {
                view.records.remove(recordId)
                view.closeConfirm()
            }
        }
    }
    Component.onDestruction: closeConfirm()

    Column {
        id: column
        width: parent.width
        spacing: 10

        Row {
            spacing: 6
            RecordFilter {
                objectName: "fieldFilter"
                width: (column.width - 6 * (view.filterCount - 1)) / view.filterCount
                allText: "全部场地"
                options: view.records.fieldOptions
                value: view.records.fieldFilter
                onPicked: function (v) { view.records.fieldFilter = v }
            }
            RecordFilter {
                objectName: "studentFilter"
                visible: !view.student
                width: (column.width - 6 * (view.filterCount - 1)) / view.filterCount
                allText: "全部学员"
                options: view.records.studentOptions
                value: view.records.studentFilter
                onPicked: function (v) { view.records.studentFilter = v }
            }
            RecordFilter {
                objectName: "verdictFilter"
                width: (column.width - 6 * (view.filterCount - 1)) / view.filterCount
                allText: "全部结果"
                options: view.records.verdictOptions
                value: view.records.verdictFilter
                onPicked: function (v) { view.records.verdictFilter = v }
            }
        }

        BoxM2 {
            objectName: "emptyRecords"
            visible: view.records.records.length === 0
            width: parent.width
            height: 140
            Column {
                anchors.centerIn: parent
                spacing: 12
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "playback"; size: 40; opacity: 0.6 }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "暂无训练记录"
                    color: Qt.rgba(1, 1, 1, 0.75)
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
            }
        }

        Repeater {
            model: view.records.records
            Rectangle {
                id: card
                required property var modelData
                objectName: "recordCard"
                width: column.width
                height: 86
                radius: 2
                color: Theme.card
                border.color: Theme.outline
                Column {
                    x: 10
                    y: 8
                    spacing: 4
                    Row {
                        spacing: 10
                        Text {
                            textFormat: Text.PlainText
                            text: card.modelData.time
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "recordVerdict"
                            text: card.modelData.verdict
                            color: view.verdictColor(card.modelData.verdict)
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: card.width - 20
                        elide: Text.ElideRight
                        text: card.modelData.field + " · " + card.modelData.student + " · " + card.modelData.duration
                        color: Qt.rgba(1, 1, 1, 0.8)
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: card.modelData.simulated ? "模拟训练（模拟无人机）" : "无人机 " + card.modelData.drone
                        color: Qt.rgba(1, 1, 1, 0.6)
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    spacing: 6
                    SmallAction { objectName: "replayRecord"; text: "回放"; color: Theme.buttonPlate; onClicked: view.openRecord(card.modelData.id) }
                    SmallAction { objectName: "exportRecord"; text: "导出"; color: Theme.tabPlate; onClicked: view.records.exportRecord(card.modelData.id) }
                    SmallAction { objectName: "deleteRecord"; text: "删除"; color: Theme.danger; visible: view.records.canDelete; onClicked: view.askDelete(card.modelData.id) }
                }
            }
        }
    }
}
