import QtQuick
import QtTest
import Pelmora
import "../../src/console/qml/DashboardFormat.js" as Format

Item {
    id: root
    width: 800
    height: 600

    // A drone link and a drone store as the dashboard sees them.
    QtObject {
        id: fakeLink
        property var attitude: ({})
        property var position: ({})
        property var time: ({})
        property var gps: ({})
        property var battery: ({})
        property var extra: ({})
        property var home: ({})
        property real homeAngle: 0
        property string modeName: "N/A"
        property string sysStatus: "N/A"
        property bool isConnecting: false
        property bool isConnected: false
        property bool isGivenUp: false
        property var webSocket: ({ "droneSn": "" })
        property var connected: []
        property int reconnects: 0
        function connect(sn) { connected.push(sn) }
        function disconnect() {}
        function reconnect() { reconnects++ }
    }
    QtObject {
        id: fakeDrones
        property var list: []
        property int loads: 0
        property string lastMessage
        function loadDrones(message) { loads++; lastMessage = message }
    }
    QtObject { id: fakeSession; property bool isStudent: false }

    Component {
        id: dashboardComponent
        Dashboard { link: fakeLink; droneStore: fakeDrones; session: fakeSession; examProgress: null; bus: TestWorld.bus; router: TestWorld.router }
    }
    Component {
        id: valueBarComponent
        ValueBar { label: "飞行高度" }
    }
    Component {
        id: statusFieldComponent
        StatusField { icon: "battery" }
    }
    Component {
        id: yawPanelComponent
        YawPanel { routeName: "GcsEmergencyReturnTrain" }
    }

    TestCase {
        name: "Dashboard"
        when: windowShown

        function test_displayedYaw_data() {
            return [
                { tag: "-90", yaw: -90, text: "270" },
                { tag: "179.96", yaw: 179.96, text: "180" },
                { tag: "absent", yaw: undefined, text: "0" },
                { tag: "NaN", yaw: NaN, text: "0" },
                { tag: "12.34", yaw: 12.34, text: "12.3" },
            ]
        }
        function test_displayedYaw(data) {
            compare(Format.shortNumber(Format.displayedYaw({ "yaw": data.yaw })), data.text)
        }

        function test_headingYaw_data() {
            return [
                { tag: "-90", yaw: -90, text: "270" },
                { tag: "179.96", yaw: 179.96, text: "179.96" },
            ]
        }
        function test_headingYaw(data) {
            compare(Format.shortNumber(Format.headingYaw({ "yaw": data.yaw })), data.text)
        }

        function test_fields_data() {
            const t = { "timestamp": 1700000000000, "boot": (62 * 60 + 5) * 1000 }
            return [
                { tag: "voltage 12.0", f: () => Format.batteryText({ "voltage": 12.0 }), text: "12 v" },
                { tag: "no voltage", f: () => Format.batteryText({ "voltage": NaN }), text: "0.0 v" },
                { tag: "throttle 0", f: () => Format.throttleText({ "throttle": 0 }), text: "N/A" },
                { tag: "throttle 35", f: () => Format.throttleText({ "throttle": 35 }), text: "35%" },
                { tag: "no throttle", f: () => Format.throttleText(null), text: "N/A" },
                { tag: "boot 62:05", f: () => Format.bootTime(t), text: "02:05" },
                { tag: "no system time", f: () => Format.bootTime({ "timestamp": NaN, "boot": 5000 }), text: "00:00" },
                { tag: "satellites", f: () => Format.satelliteText(t, { "fixTypeLabel": "经纬高定位", "satellite": 14 }), text: "经纬高定位 / 14星" },
                { tag: "satellites no label", f: () => Format.satelliteText(t, { "fixTypeLabel": "", "satellite": NaN }), text: "N/A / 0星" },
                { tag: "gps without SYSTEM_TIME", f: () => Format.satelliteText({}, { "fixTypeLabel": "RTK固定解", "satellite": 20 }), text: "N/A" },
                { tag: "bar", f: () => Format.barText(3, " m"), text: "3.0 m" },
                { tag: "bar missing", f: () => Format.barText(NaN, " m/s"), text: "0.0 m/s" },
                { tag: "connecting", f: () => Format.linkStatusText(true, false), text: "连接中..." },
                { tag: "connected", f: () => Format.linkStatusText(false, true), text: "已连接" },
                { tag: "not connected", f: () => Format.linkStatusText(false, false), text: "未连接" },
            ]
        }
        function test_fields(data) {
            compare(data.f(), data.text)
        }

        function test_droneOptions() {
            const options = Format.droneOptions([
                { "id": 1, "name": "Q9", "sn": "SN1", "isOnline": true },
                { "id": 2, "name": "Q9B", "sn": "SN2", "isOnline": false },
                { "id": 3 },
            ], "SN1")
            compare(options.length, 3)
            compare(options[0].label, "Q9（SN1）")
            compare(options[0].value, 1)
            verify(options[0].active)
            verify(!options[0].disabled)
            verify(options[1].disabled)
            compare(options[2].label, "N/A（N/A）")
            verify(options[2].disabled)
        }

        function test_dashboardShowsTelemetry() {
            fakeLink.attitude = { "yaw": -90, "pitch": 5.04, "roll": -3 }
            fakeLink.battery = { "voltage": 12.0 }
            const d = createTemporaryObject(dashboardComponent, root)
            compare(findChild(d, "yawPicture").valueText, "270")
            compare(findChild(d, "pitchPicture").valueText, "5")
            compare(findChild(findChild(d, "batteryField"), "statusText").text, "12 v")
            compare(findChild(d, "attitudeIndicator").yaw, 270)
            compare(findChild(d, "linkStatus").text, "未连接")
            fakeLink.attitude = ({})
            fakeLink.battery = ({})
        }

        function test_homeArrowFollowsBus() {
            const d = createTemporaryObject(dashboardComponent, root)
            const arrow = findChild(d, "homeArrow")
            verify(arrow.visible)
            TestWorld.bus.emit("hide-home-dir")
            verify(!arrow.visible)
            TestWorld.bus.emit("show-home-dir")
            verify(arrow.visible)
        }

        // However large the number, its text stays within its own field.
        function test_valuesStayInTheirField_data() {
            const huge = 9007199254740.9
            return [
                { tag: "bar, ordinary", c: valueBarComponent, props: { "valueText": Format.barText(35.2, " m") }, child: "barValue", elided: false },
                { tag: "bar, huge height", c: valueBarComponent, props: { "valueText": Format.barText(huge, " m") }, child: "barValue", elided: true },
                { tag: "bar, huge speed", c: valueBarComponent, props: { "valueText": Format.barText(-huge, " m/s") }, child: "barValue", elided: true },
                { tag: "status, ordinary", c: statusFieldComponent, props: { "text": Format.batteryText({ "voltage": 12.6 }) }, child: "statusText", elided: false },
                { tag: "status, huge voltage", c: statusFieldComponent, props: { "text": Format.batteryText({ "voltage": huge }) }, child: "statusText", elided: true },
            ]
        }
        function test_valuesStayInTheirField(data) {
            const field = createTemporaryObject(data.c, root, data.props)
            const text = findChild(field, data.child)
            compare(text.truncated, data.elided)
            verify(text.mapToItem(field, text.width, 0).x <= field.width)
            verify(text.paintedWidth <= text.width)
        }

        function test_hugeHeightStaysInItsBar() {
            fakeLink.position = { "height": 9007199254740.9 }
            const d = createTemporaryObject(dashboardComponent, root)
            const value = findChild(d, "barValue")
            const bar = value.parent.parent
            verify(value.text.startsWith("9007199254740.9"))
            verify(value.truncated)
            verify(value.mapToItem(bar, value.width, 0).x <= bar.width)
            fakeLink.position = ({})
        }

        function test_headingPanel() {
            const p = createTemporaryObject(yawPanelComponent, root, { "attitude": { "yaw": 179.96 } })
            verify(p.visible)
            compare(findChild(p, "headingText").text, "179.96°")
            p.attitude = { "yaw": -90 }
            compare(findChild(p, "headingText").text, "270°")
            p.routeName = "Home"
            verify(!p.visible)
        }

        function test_refreshAtMostOncePerSecond() {
            const d = createTemporaryObject(dashboardComponent, root)
            let t = 5000
            d.selector.now = () => t
            fakeDrones.loads = 0
            d.selector.refresh()
            t += 300
            d.selector.refresh()
            t += 600
            d.selector.refresh()
            compare(fakeDrones.loads, 1)
            compare(fakeDrones.lastMessage, "无人机列表已刷新")
            t += 100
            d.selector.refresh()
            compare(fakeDrones.loads, 2)
        }

        function test_offlineDroneNotSelectable() {
            fakeDrones.list = [
                { "id": 1, "name": "A", "sn": "SN-A", "isOnline": false },
                { "id": 2, "name": "B", "sn": "SN-B", "isOnline": true },
            ]
            fakeLink.connected = []
            const d = createTemporaryObject(dashboardComponent, root)
            verify(!d.selector.choose(0))
            verify(d.selector.choose(1))
            compare(fakeLink.connected, ["SN-B"])
            fakeDrones.list = []
        }

        function test_linkedDroneActiveWhileReconnecting() {
            fakeDrones.list = [{ "id": 1, "name": "A", "sn": "SN-A", "isOnline": true }]
            fakeLink.webSocket = { "droneSn": "SN-A" }
            fakeLink.isConnecting = true
            const d = createTemporaryObject(dashboardComponent, root)
            verify(d.selector.options[0].active)
            compare(findChild(d, "linkStatus").text, "连接中...")
            fakeLink.webSocket = { "droneSn": "" }
            fakeLink.isConnecting = false
            fakeDrones.list = []
        }

        // "重新连接" shows beside the selector only once the link was given up, and one click asks
        // the link for a fresh run of attempts.
        function test_reconnectAfterGivingUp_data() {
            return [
                { tag: "given up", givenUp: true },
                { tag: "reconnecting by itself", givenUp: false },
            ]
        }
        function test_reconnectAfterGivingUp(data) {
            fakeLink.webSocket = { "droneSn": "SN-A" }
            fakeLink.isGivenUp = data.givenUp
            fakeLink.reconnects = 0
            const d = createTemporaryObject(dashboardComponent, root)
            const button = findChild(d, "reconnectLink")
            compare(button.visible, data.givenUp)
            compare(findChild(d, "linkStatus").text, "未连接")
            if (data.givenUp) {
                compare(button.text, "重新连接")
                verify(d.selector.x + d.selector.width <= button.x)
                verify(button.mapToItem(d, button.width, 0).x <= d.width)
                mouseClick(button)
                compare(fakeLink.reconnects, 1)
            } else {
                compare(d.selector.width, d.width - 24) // the whole row
            }
            fakeLink.isGivenUp = false
            fakeLink.webSocket = { "droneSn": "" }
        }

        function test_emptyListText_data() {
            return [
                { tag: "student", student: true, text: "需要教员登录连接无人机" },
                { tag: "teacher", student: false, text: "管理员未指派无人机给你" },
            ]
        }
        function test_emptyListText(data) {
            fakeSession.isStudent = data.student
            const d = createTemporaryObject(dashboardComponent, root)
            d.selector.open = true
            const empty = findChild(d, "emptyDrones")
            verify(empty.visible)
            compare(empty.text, data.text)
            fakeSession.isStudent = false
        }

        // The exam observation panel beside the dashboard, fed by a stand-in exam progress.
        QtObject {
            id: fakeProgress
            property string stage: ""
            property var stats: ({ "nearCenter": "1.2m", "alignTailAngle": "5°", "rotation": "90°", "angleSpeed": "30°/s",
                                   "hOffset": "0.4m", "vOffset": "0.1m", "tangentSpeed": "1.5m/s", "tangentAngle": "3.0°" })
        }
        Component {
            id: examDashboardComponent
            Dashboard { link: fakeLink; droneStore: fakeDrones; session: fakeSession; examProgress: fakeProgress; bus: TestWorld.bus; router: TestWorld.router }
        }
        function flankTexts(item, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "flankItem")
                    out.push(child.children[1].text)
                else
                    flankTexts(child, out)
            }
            return out
        }
        function test_flankPanelShowsExamStats_data() {
            return [
                { tag: "idle", stage: "空闲中", texts: [] },
                { tag: "hover", stage: "悬停", texts: ["1.2m", "5°"] },
                { tag: "spin", stage: "自旋", texts: ["90°", "30°/s", "0.4m", "0.1m"] },
                { tag: "figure-eight", stage: "8字飞行", texts: ["3.0°", "1.5m/s", "0.4m", "0.1m"] },
                { tag: "paused", stage: "暂停中", texts: [] },
            ]
        }
        function test_flankPanelShowsExamStats(data) {
            fakeProgress.stage = data.stage
            const d = createTemporaryObject(examDashboardComponent, root)
            // The panel exists only while shown.
            const flank = findChild(d, "flankPanel")
            compare(flank !== null, data.texts.length > 0)
            if (flank) {
                verify(flank.visible)
                compare(flankTexts(flank, []), data.texts)
                const stats = fakeProgress.stats
                fakeProgress.stats = { "nearCenter": "N/A", "alignTailAngle": "N/A", "rotation": "N/A", "angleSpeed": "N/A",
                                       "hOffset": "N/A", "vOffset": "N/A", "tangentSpeed": "N/A", "tangentAngle": "N/A" }
                compare(flankTexts(flank, []), data.texts.map(function () { return "N/A" }))
                fakeProgress.stats = stats
            }
            fakeProgress.stage = ""
        }
    }
}
