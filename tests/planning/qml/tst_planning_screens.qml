import QtQuick
import QtTest
import Pelmora
import PlanningTest

Item {
    id: root
    width: 800
    height: 600

    MapView {
        id: map
        anchors.fill: parent
        services: PlanningWorld.stores.mapServices
        registry: PlanningWorld.stores.registry
        center: Qt.point(118.8, 32.05)
    }
    Item { id: host; anchors.fill: parent }

    Component {
        id: listComponent
        GcsPlanningView { width: 340; stores: PlanningWorld.stores }
    }
    Component {
        id: configComponent
        PathPlanningConfig { anchors.fill: parent; stores: PlanningWorld.stores }
    }
    Component {
        id: sideComponent
        PathPlanningTrain { anchors.fill: parent; stores: PlanningWorld.stores }
    }

    TestCase {
        name: "PlanningScreens"
        when: windowShown

        function initTestCase() {
            ConsoleLayers.modalHost = host
            PlanningWorld.stores.routeEditor.init(map)
        }
        function init() {
            PlanningWorld.stores.routeEditor.reset()
            PlanningWorld.clearToasts()
        }
        function openRun(student) {
            PlanningWorld.signIn(student)
            PlanningWorld.stores.router.navigate("/edu/gcs-planning/4/train")
            // The question loaded, as the screen's other column loads it.
            PlanningWorld.stores.pathPlanningStore.getPathPlanningExamQuestionDetail(4)
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions/4", 200,
                                         { "data": { "id": 4, "content": PlanningWorld.rectangle().content, "param": PlanningWorld.rectangle().param } }))
            return createTemporaryObject(configComponent, host)
        }
        // findChild does not look inside a Flickable's content.
        function deepFind(item, name) {
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                const found = c.objectName === name ? c : deepFind(c, name)
                if (found)
                    return found
            }
            return null
        }

        function test_listForStudentsAndTeachers_data() {
            return [{ tag: "teacher", student: false }, { tag: "student", student: true }]
        }
        function test_listForStudentsAndTeachers(data) {
            PlanningWorld.signIn(data.student)
            const view = createTemporaryObject(listComponent, host)
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions", 200, { "data": { "records": [] } }))
            compare(findChild(view, "createQuestion").parent.visible, !data.student)
            verify(findChild(view, "emptyQuestions").visible)
        }

        // A question's name is drawn as text; another account signing in gets its own questions.
        function test_hostileNameAndAnotherAccount() {
            PlanningWorld.signIn(false)
            const view = createTemporaryObject(listComponent, host)
            const hostile = "<img src='http://127.0.0.1:9/x.png'><b>航线一</b>"
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions", 200, { "data": { "records": [{ "id": 4, "name": hostile }] } }))
            const name = deepFind(view, "questionName")
            compare(name.text, hostile)
            compare(name.textFormat, Text.PlainText)
            PlanningWorld.signIn(true)
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions", 200, { "data": { "records": [{ "id": 5, "name": "航线二" }] } }))
            tryCompare(deepFind(view, "questionName"), "text", "航线二")
        }

        // Covers load only from the service's own origin.
        function test_coversOnlyFromTheService() {
            PlanningWorld.signIn(true)
            const view = createTemporaryObject(listComponent, host)
            const records = ["http://127.0.0.1:9/files/a.png", "file:///etc/hostname", "qrc:/Pelmora/images/logo.png",
                             "http://127.0.0.1:10/files/a.png"].map((url, i) => ({ "id": i + 1, "name": "题" + i, "imageUrl": url }))
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions", 200, { "data": { "records": records } }))
            tryVerify(() => deepFind(view, "questionCover"))
            const covers = []
            const collect = item => {
                for (let i = 0; i < item.children.length; ++i) {
                    if (item.children[i].objectName === "questionTile")
                        covers.push(String(item.children[i].coverUrl))
                    collect(item.children[i])
                }
            }
            collect(view)
            compare(covers, ["http://127.0.0.1:9/files/a.png", "", "", ""])
        }

        function test_editorTypesAndRefusesIncomplete() {
            PlanningWorld.signIn(false)
            const view = createTemporaryObject(listComponent, host)
            PlanningWorld.respond("/train/v1/routePlanQuestions", 200, { "data": { "records": [] } })
            PlanningWorld.stores.bus.emit("showModal@gcsPlanningEditor")
            verify(PlanningWorld.respond("/train/v1/routeTemplates", 200, { "data": [{ "id": 1, "title": "矩形闭合航线" }] }))
            tryVerify(() => deepFind(host, "templateRow"))
            const row = deepFind(host, "templateRow")
            // The dialog unfolds first.
            tryVerify(() => row.mapToItem(root, row.width, row.height).y - row.mapToItem(root, 0, 0).y === row.height)
            mouseClick(row)
            verify(PlanningWorld.respond("/train/v1/routeTemplates/1", 200, { "data": PlanningWorld.rectangle() }))
            tryVerify(() => deepFind(host, "param_n1") && deepFind(host, "param_n1").visible)
            const n1 = deepFind(host, "param_n1")
            compare(n1.text, "4")
            verify(deepFind(host, "method_m1").visible)
            compare(deepFind(host, "method_m1").currentText, "停止转弯")

            n1.forceActiveFocus()
            n1.selectAll()
            keyClick(Qt.Key_Delete)
            compare(view.editor.form.param.n1, "")
            keyClick("1"); keyClick("2")
            compare(view.editor.form.param.n1, 12)
            keyClick("."); keyClick("5")
            compare(view.editor.form.param.n1, "12.5")
            n1.selectAll()
            keyClick(Qt.Key_Delete)

            view.editor.form.setPeriodText("2026-03-01", "2026-03-02")
            mouseClick(deepFind(host, "submitQuestion"))
            compare(PlanningWorld.toasts, ["error:请将考题填写完整"])
            compare(PlanningWorld.pending("/train/v1/routePlanQuestions"), 0)

            // Opening again fetches the template list no more.
            view.editor.close()
            PlanningWorld.stores.bus.emit("showModal@gcsPlanningEditor")
            compare(PlanningWorld.pending("/train/v1/routeTemplates"), 0)
            view.editor.close()
        }

        function test_phasesInVirtualTime() {
            const view = openRun(true)
            const reading = findChild(view, "readingBar")
            const answering = findChild(view, "answeringBar")
            verify(reading.visible && !answering.visible)
            compare(findChild(reading, "countdownDigits").text, "01∶00")
            PlanningWorld.advance(60000)
            verify(!reading.visible && answering.visible)
            compare(findChild(answering, "countdownDigits").text, "06∶00")
            PlanningWorld.advance(1000)
            compare(findChild(answering, "countdownDigits").text, "05∶59")
            PlanningWorld.advance(359000)
            compare(PlanningWorld.toasts, ["error:时间到，请提交答题"])
        }

        function test_panelLegsAndClosing() {
            const view = openRun(true)
            PlanningWorld.drawRoute(2)
            verify(view.panelVisible) // the first waypoint asks for the panel
            compare(view.legs.length, 2)
            verify(findChild(view, "configForm").enabled)
            const sw = findChild(view, "closedSwitch")
            mouseClick(sw)
            compare(PlanningWorld.toasts, ["error:航点数必须在2个以上"])
            verify(!sw.checked)
            PlanningWorld.drawRoute(3)
            mouseClick(sw)
            verify(sw.checked && PlanningWorld.stores.routeEditor.isClosed)
            compare(view.legs.length, 3) // the leg back to waypoint 1 is not listed
            PlanningWorld.stores.bus.emit("show-planning-path-config", false)
            verify(!view.panelVisible)
            PlanningWorld.stores.bus.emit("show-planning-path-config")
            verify(view.panelVisible)
        }

        // "水平速度必填" comes when the field is left empty after typing, not when Tab passes through.
        function test_speedRequiredOnlyAfterTyping() {
            const view = openRun(true)
            PlanningWorld.drawRoute(2)
            const input = deepFind(view, "horizontalInput")
            const run = PlanningWorld.stores.planningRun
            mouseClick(input)
            keyClick(Qt.Key_Tab)
            verify(!input.activeFocus)
            compare(run.messages.horizontal, undefined)
            mouseClick(input)
            keyClick("5")
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Tab)
            compare(run.messages.horizontal, "水平速度必填")
        }

        function test_teacherCannotSubmit() {
            const view = openRun(false)
            PlanningWorld.drawRoute(2)
            const submit = findChild(view, "submitAnswer")
            compare(submit.text, "教员不可提交")
            verify(!submit.enabled)
        }

        function test_exitRule() {
            PlanningWorld.signIn(true)
            PlanningWorld.stores.router.navigate("/edu/gcs-planning/4/train")
            const run = createTemporaryObject(configComponent, host)
            const side = createTemporaryObject(sideComponent, host)
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions/4", 200,
                                         { "data": { "id": 4, "content": PlanningWorld.rectangle().content, "param": PlanningWorld.rectangle().param } }))
            verify(findChild(side, "questionPanel").visible)
            PlanningWorld.drawRoute(2)
            mouseClick(findChild(side, "exitPlanning"))
            compare(PlanningWorld.toasts, ["warning:请完成答题"])
            compare(PlanningWorld.stores.router.currentPath, "/edu/gcs-planning/4/train")
        }

        // A task longer than the window scrolls: a scroll bar, and the keyboard reaches its "…" end.
        function test_longTaskScrolls() {
            PlanningWorld.signIn(true)
            PlanningWorld.stores.router.navigate("/edu/gcs-planning/4/train")
            const side = createTemporaryObject(sideComponent, host)
            const text = "<p>" + Array(3000).fill("航").join("") + "</p>"
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions/4", 200, { "data": { "id": 4, "content": text, "param": {} } }))
            const frame = deepFind(side, "questionTaskFrame")
            tryVerify(() => frame.scrolls)
            verify(frame.mapToItem(root, 0, frame.height).y <= root.height)
            verify(findChild(frame, "scrollBar").visible)
            mouseClick(frame, 20, 20)
            verify(frame.activeFocus)
            keyClick(Qt.Key_Down)
            verify(frame.contentY > 0)
            keyClick(Qt.Key_End)
            compare(frame.contentY, frame.contentHeight - frame.height)
            const flow = deepFind(side, "taskFlow")
            const last = flow.children[flow.children.length - 2] // the Repeater comes last
            compare(last.text, "…")
            const y = last.mapToItem(frame, 0, 0).y
            verify(y >= 0 && y + last.height <= frame.height + 1, y)
        }

        // "隐藏" slides the task out of view; its toggle stays in the window, and pressing it again
        // brings the task back.
        function test_taskPanelHidesAndComesBack() {
            PlanningWorld.signIn(true)
            PlanningWorld.stores.router.navigate("/edu/gcs-planning/4/train")
            const side = createTemporaryObject(sideComponent, host)
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions/4", 200,
                                         { "data": { "id": 4, "content": PlanningWorld.rectangle().content, "param": PlanningWorld.rectangle().param } }))
            const panel = findChild(side, "questionPanel")
            const toggle = findChild(side, "togglePanel")
            compare(panel.width, 320)
            mouseClick(toggle)
            compare(toggle.text, "显示")
            tryVerify(function () { return panel.mapToItem(root, 0, 0).x >= root.width })
            const at = toggle.mapToItem(root, 0, 0)
            verify(at.x >= 0 && at.x + toggle.width <= root.width, "the toggle stays in the window")
            mouseClick(toggle)
            compare(toggle.text, "隐藏")
            tryCompare(panel.parent, "x", 0)
        }

        // A question that fails to load shows no other question's task and says so; the form
        // stays locked.
        function test_failedFetchShowsNoOtherTask() {
            PlanningWorld.signIn(true)
            PlanningWorld.stores.router.navigate("/edu/gcs-planning/4/train")
            let side = createTemporaryObject(sideComponent, host)
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions/4", 200,
                                         { "data": { "id": 4, "content": PlanningWorld.rectangle().content, "param": PlanningWorld.rectangle().param } }))
            side.destroy()
            PlanningWorld.clearToasts()
            PlanningWorld.stores.router.navigate("/edu/gcs-planning/5/train")
            const run = createTemporaryObject(configComponent, host)
            side = createTemporaryObject(sideComponent, host)
            verify(!findChild(side, "questionPanel").parent.parent.visible) // nothing shown meanwhile
            verify(PlanningWorld.respond("/train/v1/routePlanQuestions/5", 500, { "code": 500, "msg": "考题不存在" }))
            tryCompare(PlanningWorld, "toasts", ["error:考题不存在"])
            verify(!findChild(side, "questionPanel").parent.parent.visible)
            PlanningWorld.drawRoute(2)
            verify(!run.formEnabled)
        }
    }
}
