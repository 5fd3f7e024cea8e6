import QtQuick
import QtTest
import Pelmora

Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: modalComponent
        Modal {
            bus: TestWorld.bus
            host: root
            Text { text: "body" }
        }
    }
    SignalSpy { id: openedSpy; signalName: "opened" }
    SignalSpy { id: closedSpy; signalName: "closed" }

    TestCase {
        name: "Modal"
        when: windowShown

        function init() {
            openedSpy.clear()
            closedSpy.clear()
        }

        function make(props) {
            const m = createTemporaryObject(modalComponent, root, props)
            verify(m)
            return m
        }

        function test_showsOnlyByItsOwnKey() {
            const rc = make({ "uKey": "rcCalibration" })
            const other = make({ "uKey": "coordInput" })
            openedSpy.target = rc
            TestWorld.bus.emit("showModal@rcCalibration")
            verify(rc.visible)
            verify(!other.visible)
            compare(openedSpy.count, 1)
            verify(rc.dialogItem !== null)
            verify(other.dialogItem === null)
        }

        function test_payload_data() {
            return [
                { tag: "true", payload: true, shown: true },
                { tag: "false", payload: false, shown: false },
            ]
        }
        function test_payload(data) {
            const m = make({ "uKey": 7 })
            openedSpy.target = m
            TestWorld.bus.emit("showModal@7", data.payload)
            compare(m.visible, data.shown)
            compare(openedSpy.count, 1)
        }

        function test_falseHidesAShownModal() {
            const m = make({ "uKey": "levelCalibration" })
            TestWorld.bus.emit("showModal@levelCalibration")
            verify(m.visible)
            TestWorld.bus.emit("showModal@levelCalibration", false)
            verify(!m.visible)
            verify(m.dialogItem === null)
        }

        function test_defaultTitle() {
            const m = make({ "uKey": "a", "visible": true })
            const title = findChild(m.dialogItem, "modalTitle")
            compare(title.text, "标题")
            verify(title.visible)
        }

        function test_givenTitle() {
            const m = make({ "uKey": "b", "visible": true, "title": "罗盘校准" })
            compare(findChild(m.dialogItem, "modalTitle").text, "罗盘校准")
        }

        function test_closeEmitsClosedAndRebuildsContent() {
            const m = make({ "uKey": "c", "visible": true, "ani": "none" })
            closedSpy.target = m
            const first = m.dialogItem
            mouseClick(findChild(first, "modalClose"))
            verify(!m.visible)
            compare(closedSpy.count, 1)
            m.visible = true
            verify(m.dialogItem !== null)
            verify(m.dialogItem !== first)
        }

        function test_minimumSizeAndCentred() {
            const m = make({ "uKey": "d", "visible": true, "sideWidth": 200 })
            const d = m.dialogItem
            compare(d.width, 480)
            compare(d.height, 240)
            compare(d.x, Math.round((root.width - 480) / 2 + 100))
        }
    }
}
