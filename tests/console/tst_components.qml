import QtQuick
import QtTest
import Pelmora

Item {
    id: root
    width: 1000
    height: 800

    Component {
        id: listPanelPlain
        ListPanel { title: "学员排队中"; Text { text: "row" } }
    }
    Component {
        id: listPanelExtra
        ListPanel {
            title: "学员排队中"
            Text { text: "row" }
            extra: Text { text: "buttons" }
        }
    }
    Component {
        id: drawerWithoutTabs
        Item {
            width: 600; height: 500
            property alias drawer: d
            TabDrawer { id: d; Text { text: "page" } }
        }
    }
    Component {
        id: drawerWithTabs
        Item {
            width: 600; height: 500
            property alias drawer: d
            TabDrawer {
                id: d
                tabs: [
                    TabButton { icon: "uav"; text: "飞行设置" },
                    TabButton { icon: "battery"; text: "电池管理"; active: true }
                ]
            }
        }
    }
    Component { id: buttonComponent; Button {} }
    Component {
        id: tinyButtonComponent
        SidePanel {
            property alias button: tiny
            title: "考题"
            width: 350
            extra: TinyButton { id: tiny }
            Text { text: "row" }
        }
    }
    Component { id: roleCardComponent; RoleCard {} }
    Component { id: sideMenuComponent; SideMenu { width: 204; height: 400; items: [] } }
    Component { id: plateComponent; CutPlate {} }
    Component { id: toastsComponent; Item { width: 800; height: 200; ToastOverlay { toasts: TestWorld.toasts } } }

    TestCase {
        name: "FramedComponents"
        when: windowShown

        // A toast that can be closed ("请在手机上完成绑定") closes with its button "关闭".
        function test_closableToastClosesWithItsButton() {
            const holder = createTemporaryObject(toastsComponent, root)
            TestWorld.toasts.info("请在手机上完成绑定", 10000, true)
            const close = findChild(holder, "toastClose")
            compare(close.text, "关闭")
            verify(close.visible)
            mouseClick(close)
            compare(TestWorld.toasts.items.length, 0)
        }

        // The role card's arrow shakes while the pointer is over the card; at rest nothing moves,
        // so an idle station draws no frames for it.
        function test_roleCardShakesOnlyWhileHovered() {
            const card = createTemporaryObject(roleCardComponent, root)
            waitForRendering(card)
            verify(!card.shaking)
            mouseMove(card, card.width / 2, card.height / 2)
            tryVerify(function () { return card.shaking })
            mouseMove(root, root.width - 1, root.height - 1)
            tryVerify(function () { return !card.shaking })
        }

        // A message from the service is drawn as the text it is: markup in it is neither rendered
        // nor fetched.
        function test_hostileMessageIsShownAsText() {
            const holder = createTemporaryObject(toastsComponent, root)
            const hostile = "<img src='http://127.0.0.1:9/x.png'><b>失败</b>"
            TestWorld.toasts.error(hostile, 10000)
            const label = findChild(holder, "toastText")
            compare(label.text, hostile)
            compare(label.textFormat, Text.PlainText)
            verify(label.implicitWidth > 200) // the tags themselves take their room
            for (const item of TestWorld.toasts.items.slice())
                TestWorld.toasts.close(item.id)
        }

        // Toasts stack 50 px below the top unless they ask for another distance (the drawing tools: 150).
        function test_toastsStackAtTheirDistanceFromTheTop() {
            const holder = createTemporaryObject(toastsComponent, root)
            TestWorld.toasts.info("第一条", 10000)
            TestWorld.toasts.show("success", "起飞点已创建，双击地图继续打点", 10000, false, 150)
            TestWorld.toasts.warning("第二条", 10000)
            waitForRendering(holder)
            const y = {}
            for (const t of findChildrenNamed(holder, "toast"))
                y[t.modelData.text] = t.mapToItem(holder, 0, 0).y
            compare(y["第一条"], 50)
            compare(y["第二条"], 98)
            compare(y["起飞点已创建，双击地图继续打点"], 150)
            for (const item of TestWorld.toasts.items.slice())
                TestWorld.toasts.close(item.id)
        }

        function findChildrenNamed(item, name) {
            let found = item.objectName === name ? [item] : []
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                found = found.concat(findChildrenNamed(children[i], name))
            return found
        }

        function test_listPanelWithoutExtraDrawsNoExtraArea() {
            const p = createTemporaryObject(listPanelPlain, root)
            verify(!p.hasExtra)
            verify(!findChild(p, "listPanelExtra").visible)
        }

        function test_listPanelExtraArea() {
            const plain = createTemporaryObject(listPanelPlain, root)
            const p = createTemporaryObject(listPanelExtra, root)
            verify(p.hasExtra)
            verify(findChild(p, "listPanelExtra").visible)
            verify(p.height > plain.height)
        }

        function test_listPanelArrowAddsTen() {
            const p = createTemporaryObject(listPanelPlain, root)
            const h = p.height
            verify(!findChild(p, "listPanelArrow").visible)
            p.showArrow = true
            compare(p.height, h + 10)
            verify(findChild(p, "listPanelArrow").visible)
        }

        function test_listPanelMinimumListArea() {
            const p = createTemporaryObject(listPanelPlain, root)
            verify(p.width >= 180 + 24)
        }

        function test_tabDrawerWithoutTabs() {
            const holder = createTemporaryObject(drawerWithoutTabs, root)
            compare(holder.drawer.tabCount, 0)
            verify(!findChild(holder.drawer, "tabStrip").visible)
            verify(!findChild(holder.drawer, "tabColumn").visible)
            compare(holder.drawer.width, 300)
        }

        function test_tabDrawerStripLength() {
            const holder = createTemporaryObject(drawerWithTabs, root)
            compare(holder.drawer.tabCount, 2)
            const strip = findChild(holder.drawer, "tabStrip")
            verify(strip.visible)
            compare(strip.height, 78 * 2 + 34)
            // Along the right edge of its area, 10 beyond it.
            compare(holder.drawer.x + holder.drawer.width, holder.width + 10)
        }

        function test_buttonWidth_data() {
            return [
                { tag: "short label", text: "返回", min: 80 },
                { tag: "long label", text: "等等，我再来一遍，等等，我再来一遍", min: 81 },
            ]
        }
        function test_buttonWidth(data) {
            const b = createTemporaryObject(buttonComponent, root, { "text": data.text })
            compare(b.height, 39)
            verify(b.width >= data.min)
        }

        // Its width follows its text and icon and settles: the row's spread-out spacing does not
        // feed back into it (with fractional text widths that looped in layout).
        function test_tinyButtonWidthSettles_data() {
            return [
                { tag: "text", text: "删除", icon: "" },
                { tag: "text and icon", text: "隐藏", icon: "arrow" },
            ]
        }
        function test_tinyButtonWidthSettles(data) {
            failOnWarning(/polish/)
            const panel = createTemporaryObject(tinyButtonComponent, root)
            const b = panel.button
            b.text = data.text
            b.icon = data.icon
            waitForRendering(b)
            const width = b.width
            waitForRendering(b)
            compare(b.width, width)
            verify(width >= 38)
        }

        function test_avatarThatFailsFallsBack() {
            const card = createTemporaryObject(roleCardComponent, root, { "avatar": "/images/missing.jpg" })
            const picture = findChild(card, "roleAvatarSource")
            tryCompare(picture, "status", Image.Ready)
            compare(picture.source.toString(), "qrc:/images/avatar.jpg")
        }

        function test_userIntroFields_data() {
            return [
                { tag: "no profile", intro: {}, role: "等级", name: "姓名", avatar: "/images/avatar.jpg" },
                { tag: "empty texts", intro: { "name": "", "grade": "", "avatar": "" }, role: "等级", name: "姓名", avatar: "/images/avatar.jpg" },
                { tag: "student", intro: { "id": 3, "name": "A", "grade": "B" }, role: "B", name: "A", avatar: "/images/avatar.jpg" },
                { tag: "teacher", intro: { "name": "王", "grade": "教员（真）", "avatar": "http://127.0.0.1:1/a.jpg" }, role: "教员（真）", name: "王", avatar: "http://127.0.0.1:1/a.jpg" },
            ]
        }
        function test_userIntroFields(data) {
            const menu = createTemporaryObject(sideMenuComponent, root, { "userIntro": data.intro })
            const card = findChild(menu, "roleCard")
            compare(card.role, data.role)
            compare(card.name, data.name)
            compare(card.avatar, data.avatar)
        }

        function test_twoInstancesDrawIndependently() {
            const a = createTemporaryObject(plateComponent, root, { "width": 100, "height": 40, "cut": 5 })
            const b = createTemporaryObject(plateComponent, root, { "width": 300, "height": 90, "cut": 20 })
            compare(a.outline[1].x, 100 - 0.5 - 5)
            compare(b.outline[1].x, 300 - 0.5 - 20)
            b.width = 200
            compare(b.outline[1].x, 200 - 0.5 - 20)
            compare(a.outline[1].x, 100 - 0.5 - 5)
        }
    }
}
