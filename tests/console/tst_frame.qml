import QtQuick
import QtTest
import Pelmora

Item {
    id: root
    width: 1280
    height: 900

    Component {
        id: frameComponent
        MainFrame { width: 1280; height: 900; stores: TestWorld.stores }
    }
    Component {
        id: eduPanelComponent
        Item { width: 900; height: 700; property alias panel: p; EduPanel { id: p; anchors.fill: parent; stores: TestWorld.stores } }
    }
    QtObject {
        id: fakeAuth
        property bool isOpen: false
        property bool loading: false
        property bool expired: false
        property string qrImage: ""
        property int opens: 0
        property int refreshes: 0
        function open() { opens++; isOpen = true }
        function refresh() { refreshes++ }
        function close() { isOpen = false }
    }
    Component {
        id: qrComponent
        Item { width: 1000; height: 800; property alias qr: q; QrModal { id: q; auth: fakeAuth; bus: TestWorld.bus } }
    }

    TestCase {
        name: "MainFrame"
        when: windowShown

        function cleanup() {
            TestWorld.student = false
            TestWorld.connected = false
            TestWorld.router.navigate("/")
        }

        function test_geometryAt1280() {
            const f = createTemporaryObject(frameComponent, root)
            compare(f.elementWidth, 1274)
            compare(f.outlineWidth, 1258)
            compare(f.loweredTopLength, 1274 - 16 - 599)
            compare(f.raisedBandLength, 1274 - 16 - 459)
            const content = findChild(f, "contentArea")
            compare(content.width, 1258)
            compare(content.height, 900 - 6 - 16 - 60)
        }

        function test_backgroundFollowsMaximised() {
            const f = createTemporaryObject(frameComponent, root)
            const bg = findChild(f, "appBackground")
            verify(!bg.opaque)
            compare(bg.opacity, 0)
            f.maximized = true
            verify(bg.opaque)
            f.maximized = false
            verify(!bg.opaque)
            compare(bg.opacity, 0)
        }

        function test_menuEntries_data() {
            return [
                { tag: "teacher", student: false, count: 5 },
                { tag: "student", student: true, count: 4 },
            ]
        }
        function test_menuEntries(data) {
            TestWorld.student = data.student
            const f = createTemporaryObject(frameComponent, root)
            compare(findChild(f, "menuEntries").count, data.count)
        }

        function test_factoryTuningWithoutDrone() {
            const f = createTemporaryObject(frameComponent, root)
            const entries = findChild(f, "menuEntries")
            const factory = entries.itemAt(4)
            compare(factory.label, "工厂调参")
            TestWorld.router.navigate("/gcs-settings/flight-setting")
            mouseClick(factory)
            compare(TestWorld.router.currentName, "FlightSettingView")
            const items = TestWorld.toasts.items
            compare(items[items.length - 1].text, "请先连接无人机")
        }

        function test_menuOpensSettings() {
            const f = createTemporaryObject(frameComponent, root)
            mouseClick(findChild(f, "menuEntries").itemAt(2))
            compare(TestWorld.router.currentPath, "/gcs-settings/flight-setting")
        }

        function test_roleCardPlaceholders() {
            const f = createTemporaryObject(frameComponent, root)
            const card = findChild(f, "roleCard")
            compare(card.role, "等级")
            compare(card.name, "姓名")
            compare(card.avatar, "/images/avatar.jpg")
        }

        function test_sectionTabHighlightedByPrefix() {
            TestWorld.router.navigate("/edu/praxis-flight/12/field-edit")
            const holder = createTemporaryObject(eduPanelComponent, root)
            compare(holder.panel.drawer.width, 360)
            compare(holder.panel.tabCount, 4)
            const tabs = []
            const column = findChild(holder.panel, "tabColumn")
            for (let i = 0; i < column.children.length; ++i)
                if (column.children[i].objectName === "sectionTab")
                    tabs.push(column.children[i])
            compare(tabs.length, 4)
            compare(tabs[0].text, "实践飞行")
            verify(tabs[0].active)
            verify(!tabs[1].active)
            mouseClick(tabs[3])
            compare(TestWorld.router.currentName, "TrainingRecordView")
            verify(tabs[3].active)
            verify(!tabs[0].active)
        }

        // The screen loaders of the frame, each with whether it sits in a panel that is leaving.
        function screenLoaders(item, inLeaving, out) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                const leaving = inLeaving || child.leavingRoute === true
                if (["defaultView", "rightSidePanel", "sectionPage"].indexOf(child.objectName) >= 0)
                    out.push({ "loader": child, "leaving": leaving })
                screenLoaders(child, leaving, out)
            }
            return out
        }
        // What the current route shows, each screen exactly once, while the panels of earlier
        // visits may still be leaving; nothing that leaves builds a screen of this visit. Returns
        // the screens' items by url.
        function checkOneOfEach(frame) {
            const router = TestWorld.router
            const wanted = [router.screenUrl(router.defaultView), router.screenUrl(router.rightView)]
            if (router.rightPanel !== "")
                wanted.push(router.componentUrl(router.rightPanel))
            const loaders = screenLoaders(frame, false, [])
            for (const l of loaders.filter(l => l.leaving))
                verify(!l.loader._shown || l.loader._shown.visit !== router.visit,
                       router.currentPath + ": a leaving panel built " + l.loader.source)
            const current = loaders.filter(l => !l.leaving).map(l => l.loader)
            const items = {}
            for (const url of wanted.filter(u => u.toString() !== "")) {
                const showing = current.filter(l => l.source.toString() === url.toString())
                compare(showing.length, 1, router.currentPath + " shows " + url + " " + showing.length + " times")
                items[url] = showing[0].item
            }
            return items
        }
        // The path of the list a user opens a route from: the nearest shorter path with a route.
        function listOf(path) {
            const segments = path.split("/").filter(s => s !== "")
            while (segments.length > 1) {
                segments.pop()
                const shorter = "/" + segments.join("/")
                if (TestWorld.routePaths.indexOf(shorter) >= 0)
                    return shorter
            }
            return "/"
        }

        // Every route, reached as a user reaches it (its list, then the route, back, and the route
        // again): each of its screens is built once for each visit, never also by a panel that
        // is leaving, and a new visit builds it anew.
        function test_oneScreenPerVisit_data() {
            return TestWorld.routePaths.map(p => ({ tag: p, path: p }))
        }
        function test_oneScreenPerVisit(data) {
            const f = createTemporaryObject(frameComponent, root)
            const router = TestWorld.router
            verify(router.navigate(listOf(data.path)))
            checkOneOfEach(f)
            verify(router.navigate(data.path))
            const first = checkOneOfEach(f)
            router.back()
            checkOneOfEach(f)
            verify(router.navigate(data.path))
            const again = checkOneOfEach(f)
            for (const url in first)
                if (url.indexOf("Panel.qml") < 0 && data.path !== "/")
                    verify(again[url] !== first[url], url + " is built anew at a new visit")
            // Another route of the same list, then this one once more.
            verify(router.navigate("/"))
            checkOneOfEach(f)
        }

        function test_qrDialog() {
            const holder = createTemporaryObject(qrComponent, root)
            verify(!holder.qr.visible)
            TestWorld.bus.emit("showQr")
            compare(fakeAuth.opens, 1)
            verify(holder.qr.visible)
            fakeAuth.loading = true
            verify(findChild(holder.qr, "qrLoading").visible)
            fakeAuth.loading = false
            fakeAuth.expired = true
            const overlay = findChild(holder.qr, "qrExpired")
            verify(overlay.visible)
            mouseClick(overlay)
            compare(fakeAuth.refreshes, 1)
            fakeAuth.expired = false
            fakeAuth.close()
            verify(!holder.qr.visible)
        }
    }
}
