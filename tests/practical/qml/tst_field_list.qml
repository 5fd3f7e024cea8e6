import QtQuick
import QtTest
import Pelmora
import FieldTest

Item {
    id: root
    width: 360
    height: 700

    Item { id: interlayer; objectName: "interlayer"; anchors.fill: parent }
    Item { id: host; anchors.fill: parent }

    Component {
        id: listComponent
        PraxisFlightView { stores: FieldWorld.stores }
    }

    readonly property var records: [
        { "id": 5, "name": "一号场", "envGradeId": 12, "licenseGradeId": 2, "imageUrl": "" },
        { "id": 6, "name": "二号场", "envGradeId": 99, "licenseGradeId": 2, "imageUrl": "" }
    ]

    TestCase {
        name: "FieldList"
        when: windowShown

        function open(student, body) {
            FieldWorld.signIn(student)
            FieldWorld.clearToasts()
            const view = createTemporaryObject(listComponent, host)
            verify(FieldWorld.respond("/train/v1/airfields", 200, body))
            waitForRendering(view)
            return view
        }
        function hover(card) {
            tryVerify(function () { mouseMove(card, card.width / 2, 140); return card.hovered })
        }
        function test_emptyState_data() {
            return [
                { tag: "no data", body: { "code": 0 } },
                { tag: "no records", body: { "data": { "total": 0 } } }
            ]
        }
        function test_emptyState(data) {
            const view = open(false, data.body)
            const box = findChild(view, "emptyFields")
            verify(box.visible)
            compare(findChild(view, "fieldCard"), null)
        }

        function test_teacherAndStudent_data() {
            return [
                { tag: "teacher", student: false },
                { tag: "student", student: true }
            ]
        }
        function test_teacherAndStudent(data) {
            const view = open(data.student, { "data": { "records": root.records } })
            compare(findChild(view, "emptyFields").visible, false)
            compare(findChild(view, "createField").visible, !data.student)
            const card = findChild(view, "fieldCard")
            compare(findChild(card, "fieldName").text, "一号场")
            compare(findChild(card, "fieldGrade").text, "环境等级（二级）")
            hover(card)
            compare(findChild(card, "fieldActions").visible, !data.student)
            compare(findChild(card, "fieldGrade").visible, data.student)
            verify(findChild(card, "startExam").visible)
        }

        // A name from the service is drawn as text, its markup neither rendered nor fetched.
        function test_hostileNameIsText() {
            const hostile = "<img src='http://127.0.0.1:9/x.png'><b>三号场</b>"
            const view = open(false, { "data": { "records": [{ "id": 7, "name": hostile, "envGradeId": 12 }] } })
            const name = findChild(findChild(view, "fieldCard"), "fieldName")
            compare(name.text, hostile)
            compare(name.textFormat, Text.PlainText)
        }

        // Another account signing in while the list is open: the list asks again and shows that
        // account's fields only.
        function test_followsTheAccount() {
            const view = open(false, { "data": { "records": root.records } })
            compare(FieldWorld.pending("/train/v1/airfields"), 0)
            FieldWorld.signIn(true)
            compare(FieldWorld.pending("/train/v1/airfields"), 1)
            verify(FieldWorld.respond("/train/v1/airfields", 200, { "data": { "records": [root.records[1]] } }))
            tryCompare(findChild(findChild(view, "fieldCard"), "fieldName"), "text", "二号场")
        }

        function test_unknownGradeIsNA() {
            const view = open(true, { "data": { "records": [root.records[1]] } })
            compare(findChild(findChild(view, "fieldCard"), "fieldGrade").text, "环境等级（N/A）")
        }

        function test_wayIntoTheExam() {
            const view = open(true, { "data": { "records": root.records } })
            mouseClick(findChild(findChild(view, "fieldCard"), "startExam"))
            compare(FieldWorld.stores.fieldStore.detail.id, 5)
            compare(FieldWorld.stores.router.currentPath, "/edu/praxis-flight/5/train")
        }

        function test_coverToast() {
            const view = open(false, { "data": { "records": root.records } })
            mouseClick(findChild(view, "fieldCover"), 20, 20)
            compare(FieldWorld.toasts, ["info:待开放，敬请期待"])
        }

        function test_deleteAsksThenReloads() {
            const view = open(false, { "data": { "records": root.records } })
            const card = findChild(view, "fieldCard")
            hover(card)
            mouseClick(findChild(card, "deleteField"))
            const dialog = findChild(interlayer, "deleteConfirm")
            verify(dialog)
            mouseClick(findChild(interlayer, "confirmDelete"))
            compare(FieldWorld.lastVerb(), "DELETE")
            verify(FieldWorld.respond("/train/v1/airfields/5", 500, { "code": 500, "msg": "场地使用中" }))
            tryCompare(FieldWorld, "toasts", ["error:场地使用中"])
            verify(findChild(interlayer, "deleteConfirm"))

            mouseClick(findChild(interlayer, "confirmDelete"))
            verify(FieldWorld.respond("/train/v1/airfields/5", 200, { "code": 0 }))
            tryCompare(FieldWorld, "toasts", ["error:场地使用中", "success:删除成功"])
            compare(FieldWorld.pending("/train/v1/airfields"), 1)
            verify(FieldWorld.respond("/train/v1/airfields", 200, { "data": { "records": [root.records[1]] } }))
            tryCompare(FieldWorld.stores.fieldStore.list, "length", 1)
            tryVerify(function () { return findChild(interlayer, "deleteConfirm") === null })
        }

        function test_editSetsTheDetail() {
            const view = open(false, { "data": { "records": root.records } })
            const card = findChild(view, "fieldCard")
            hover(card)
            mouseClick(findChild(card, "editField"))
            compare(FieldWorld.stores.fieldStore.detail.name, "一号场")
            compare(FieldWorld.stores.router.currentName, "PraxisFlightFieldEditor")
        }
    }
}
