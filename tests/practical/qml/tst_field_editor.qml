import QtQuick
import QtTest
import Pelmora
import FieldTest

Item {
    id: root
    width: 360
    height: 800

    Component {
        id: creatorComponent
        PraxisFlightFieldCreator { stores: FieldWorld.stores }
    }
    Component {
        id: editorComponent
        PraxisFlightFieldEditor { stores: FieldWorld.stores }
    }

    readonly property var origin: [116.3, 39.9]

    TestCase {
        name: "FieldEditor"
        when: windowShown

        function open(component, radius) {
            FieldWorld.signIn(false)
            FieldWorld.clearToasts()
            const editor = createTemporaryObject(component, root)
            verify(FieldWorld.respond("/train/v1/exams", 200,
                                      { "data": { "records": [{ "name": "8字圆圈半径", "value": radius }] } }))
            tryCompare(editor.form, "radius", Number(radius))
            return editor
        }
        function markAt(editor, circle, p) {
            editor.form.setDronePosition(p[0], p[1])
            mouseClick(findChild(editor, "markCircle" + circle + "Button"))
        }

        function test_defaultsAndLayout() {
            const editor = open(creatorComponent, 3)
            compare(editor.form.envGradeId, 11)
            compare(editor.form.licenseGradeId, 2)
            compare(FieldWorld.stores.fieldLayer.radius, 3)
            verify(findChild(editor, "back"))
            verify(findChild(editor, "swapCentres"))
            compare(findChild(editor, "markCircle1Check").visible, false)
        }

        function test_markingBothCentres() {
            const editor = open(creatorComponent, "3")
            mouseClick(findChild(editor, "markCircle1Button"))
            compare(FieldWorld.toasts, ["warning:请连接无人机"])
            markAt(editor, 1, root.origin)
            verify(findChild(editor, "markCircle1Check").visible)
            verify(FieldWorld.stores.fieldLayer.circleTrack1Visible)
            markAt(editor, 2, FieldWorld.east(root.origin[0], root.origin[1], 6.1))
            verify(findChild(editor, "markCircle2Check").visible)
            compare(FieldWorld.toasts, ["warning:请连接无人机", "success:左圆圆心标记成功", "success:右圆圆心标记成功"])
            compare(FieldWorld.stores.fieldLayer.mid.length, 2)
        }

        function test_wrongDistance() {
            const editor = open(creatorComponent, 3)
            markAt(editor, 1, root.origin)
            FieldWorld.clearToasts()
            markAt(editor, 2, FieldWorld.east(root.origin[0], root.origin[1], 9))
            compare(FieldWorld.toasts, ["error:两圆心距离应该是6米"])
            verify(findChild(editor, "markCircle2Check").visible)
        }

        function test_submitShowsTheFormMessages() {
            const editor = open(creatorComponent, 3)
            mouseClick(findChild(editor, "submit"))
            compare(editor.form.messages.name, "场地名称必填")
            compare(editor.form.messages.circle1, "左圆圆心必须标记")
            compare(editor.form.messages.circle2, "右圆圆心必须标记")
            compare(FieldWorld.pending("/train/v1/files/upload"), 0)
        }

        function test_editingFillsTheForm() {
            FieldWorld.stores.fieldStore.updateFieldDetail({ "id": 5, "name": "一号场", "envGradeId": 12, "licenseGradeId": 1,
                                                            "circle1Lng": 116.3, "circle1Lat": 39.9,
                                                            "circle2Lng": "x", "circle2Lat": null })
            const editor = open(editorComponent, 3)
            compare(editor.form.name, "一号场")
            compare(editor.form.envGradeId, 12)
            compare(editor.form.circle1.length, 2)
            compare(editor.form.circle2.length, 0)
            compare(findChild(editor, "fieldName").text, "一号场")
        }
    }
}
