import QtQuick
import QtTest
import Pelmora
import RouteTest

Item {
    id: root
    width: 1000
    height: 700

    MapView {
        id: map
        anchors.fill: parent
        services: RouteWorld.mapServices
        registry: RouteWorld.registry
    }
    Column {
        x: 20
        y: 20
        RouteDrawTools {
            id: tools
            editor: RouteWorld.editor
            bus: RouteWorld.bus
            toasts: RouteWorld.toasts
            registry: RouteWorld.registry
        }
    }

    // Every bus event, as [name, payload].
    property var events: []
    function record(name, payload) { events.push([name, payload]) }

    TestCase {
        name: "RouteTools"
        when: windowShown

        function initTestCase() {
            ConsoleLayers.modalHost = root
            RouteWorld.bus.on("*", root.record)
            RouteWorld.bus.emit("show-draw-tools")
            tryVerify(() => RouteWorld.editor.map !== null)
        }
        function init() {
            RouteWorld.bus.emit("showModal@coordInput", false)
            RouteWorld.editor.reset()
            root.events = []
            for (const t of RouteWorld.toasts.items)
                RouteWorld.toasts.close(t.id)
        }
        function button(name) {
            const b = findChild(tools, name)
            verify(b, name)
            return b
        }
        function lastToast() {
            const items = RouteWorld.toasts.items
            return items.length ? items[items.length - 1] : null
        }
        function eventsNamed(name) { return root.events.filter(e => e[0] === name) }
        function field(name) {
            const f = findChild(tools.panel, name)
            verify(f, name)
            return f
        }
        // The take-off point at the centre and one waypoint 0.001 degrees south of it (so that its
        // panel, above it, is in the window).
        function placeOne() {
            mouseClick(button("icon-add-point"))
            RouteWorld.editor.addWaypoint(Qt.point(map.center.x, map.center.y - 0.001))
            compare(RouteWorld.editor.currentIndex, 1)
        }

        function test_showAndHide() {
            verify(tools.visible)
            compare(tools.height, 98)
            RouteWorld.bus.emit("hide-draw-tools")
            verify(!tools.visible)
            RouteWorld.bus.emit("show-draw-tools")
            verify(tools.visible)
        }

        function test_addPointOnceThenHint() {
            mouseClick(button("icon-add-point"))
            compare(RouteWorld.editor.count, 1)
            compare(RouteWorld.editor.waypoints[0].lng, map.center.x)
            compare(lastToast().kind, "success")
            compare(lastToast().text, "起飞点已创建，双击地图继续打点")
            compare(eventsNamed("show-main-side").length, 1)
            compare(eventsNamed("show-main-side")[0][1], false)
            mouseClick(button("icon-add-point"))
            compare(RouteWorld.editor.count, 1)
            compare(lastToast().kind, "info")
            compare(lastToast().text, "双击地图继续打点")
        }

        function test_routeConfigToggle() {
            mouseClick(button("icon-waypoint"))
            const e = eventsNamed("show-planning-path-config")
            compare(e.length, 1)
            compare(e[0][1], undefined)
            mouseClick(button("icon-compass"))
            compare(root.events.length, 1)
        }

        function test_panelFollowsTheCurrentWaypoint() {
            placeOne()
            verify(tools.panel.visible)
            compare(tools.panel.title, "航点编辑")
            compare(field("dist").text, String(RouteWorld.editor.currentState.dist))
            compare(field("yaw").text, "180")
            verify(!field("angle").enabled) // waypoint 1 has no angle
            compare(field("angle").text, "不适用")
            verify(tools.panel.pointerShown) // right above its waypoint
            fuzzyCompare(tools.panel.pointerX, tools.panel.width / 2, 0.5)
            compare(field("lat").text, String(+(map.center.y - 0.001).toFixed(7)))
        }

        function test_fieldEditIsDebounced_data() {
            return [
                { tag: "number", text: "12", stay: 12 },
                { tag: "not a number", text: "1x", stay: 0 },
            ]
        }
        function test_fieldEditIsDebounced(data) {
            placeOne()
            const stay = field("stay")
            mouseClick(stay.input)
            verify(stay.input.activeFocus)
            compare(stay.input.selectedText, "0") // focusing selects the whole text
            keyClick(Qt.Key_Backspace)
            for (const c of data.text)
                keyClick(c)
            RouteWorld.advance(999)
            compare(RouteWorld.editor.waypoints[1].stay, 0)
            RouteWorld.advance(1)
            compare(RouteWorld.editor.waypoints[1].stay, data.stay)
            verify(!stay.input.activeFocus)
        }

        // Enter and Tab apply the typed value at once; Tab moves on to the next field.
        function test_enterAndTabApplyAtOnce_data() {
            return [{ tag: "enter", key: Qt.Key_Return, next: "stay" }, { tag: "tab", key: Qt.Key_Tab, next: "lng" }]
        }
        function test_enterAndTabApplyAtOnce(data) {
            placeOne()
            const stay = field("stay")
            mouseClick(stay.input)
            keyClick(Qt.Key_Backspace)
            keyClick("7")
            keyClick(data.key)
            compare(RouteWorld.editor.waypoints[1].stay, 7)
            if (data.key === Qt.Key_Tab)
                verify(field(data.next).input.activeFocus)
            RouteWorld.advance(1000) // nothing left to apply
            compare(RouteWorld.editor.waypoints[1].stay, 7)
        }

        // The panel stays inside the map for a waypoint at its top edge, and stays put while an
        // edit moves its waypoint, so the next click lands on the field it aimed at.
        function test_panelStaysInsideAndInPlace() {
            mouseClick(button("icon-add-point"))
            RouteWorld.editor.addWaypoint(map.coordinateAt(Qt.point(500, 20)))
            verify(tools.panel.visible)
            verify(tools.panel.y >= 8, tools.panel.y)
            verify(!tools.panel.pointerShown) // pushed below its waypoint: it points at nothing
            const at = Qt.point(tools.panel.x, tools.panel.y)
            const dist = field("dist")
            mouseClick(dist.input)
            keyClick(Qt.Key_Backspace)
            for (const c of "300")
                keyClick(c)
            keyClick(Qt.Key_Return)
            fuzzyCompare(RouteWorld.editor.currentState.dist, 300, 1)
            compare(Qt.point(tools.panel.x, tools.panel.y), at)
            verify(!tools.panel.pointerShown)
        }

        function test_quickSetHeight() {
            placeOne()
            RouteWorld.editor.updateWaypointHeight(30)
            RouteWorld.editor.addWaypoint(Qt.point(map.center.x + 0.0005, map.center.y - 0.001))
            const quick = findChild(tools.panel, "heightQuickSet")
            verify(!quick.visible)
            const h = field("height")
            mouseMove(h, h.width / 2, h.height / 2)
            tryVerify(() => quick.visible)
            compare(quick.text, "一键设置 → 30m")
            mouseClick(quick)
            compare(RouteWorld.editor.waypoints[2].height, 30)
            verify(!quick.visible) // the height already equals it
        }

        // The dialog once it has opened (its content fades in).
        function dmsDialog() {
            verify(tools.dms.visible)
            const body = findChild(root, "modalBody")
            tryVerify(() => body.opacity === 1, 5000)
            const form = findChild(root, "dmsForm")
            verify(form)
            return form
        }
        function typeInto(form, name, text) {
            const f = findChild(form, name)
            f.text = text
            return f
        }

        function test_dmsLongitudeWest() {
            placeOne()
            mouseClick(findChild(tools.panel, "lngDms"))
            const form = dmsDialog()
            compare(findChild(form, "dmsHeading").text, "东经度分秒：")
            typeInto(form, "deg", "30")
            typeInto(form, "min", "30")
            typeInto(form, "sec", "36")
            mouseClick(findChild(form, "signW"))
            mouseClick(findChild(form, "dmsSubmit"))
            compare(RouteWorld.editor.waypoints[1].lng.toFixed(6), "-30.510000")
            verify(!tools.dms.visible)
        }

        function test_dmsRules_data() {
            return [
                { tag: "60 minutes", min: "60", error: "", applied: true },
                { tag: "61 minutes", min: "61", error: "不能大于60分", applied: false },
                { tag: "missing", min: "", error: "必填", applied: false },
            ]
        }
        function test_dmsRules(data) {
            placeOne()
            const before = RouteWorld.editor.waypoints[1].lat
            mouseClick(findChild(tools.panel, "latDms"))
            const form = dmsDialog()
            compare(findChild(form, "dmsHeading").text, "北纬度分秒：")
            typeInto(form, "deg", "10")
            const min = typeInto(form, "min", data.min)
            typeInto(form, "sec", "0")
            mouseClick(findChild(form, "dmsSubmit"))
            compare(min.error, data.error)
            compare(RouteWorld.editor.waypoints[1].lat !== before, data.applied)
            compare(tools.dms.visible, !data.applied)
            if (tools.dms.visible)
                mouseClick(findChild(form, "dmsCancel"))
            verify(!tools.dms.visible)
        }

        function test_discardRemovesTheWaypoint() {
            placeOne()
            mouseClick(findChild(tools.panel, "discard"))
            compare(RouteWorld.editor.count, 1)
            compare(RouteWorld.editor.currentIndex, -1)
        }
    }
}
