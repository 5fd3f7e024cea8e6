import QtQuick
import QtTest
import Pelmora
import ReturnTest

Item {
    id: root
    width: 1200
    height: 800

    Item { id: interlayer; objectName: "interlayer"; anchors.fill: parent }
    Component {
        id: trainComponent
        GcsEmergencyReturnTrain { anchors.fill: parent; stores: ReturnWorld.stores }
    }
    Component {
        id: countdownComponent
        GcsEmergencyReturnCountdown { anchors.fill: parent; stores: ReturnWorld.stores }
    }
    Component {
        id: overviewComponent
        GcsEmergencyReturnView { width: 320; stores: ReturnWorld.stores }
    }

    TestCase {
        name: "EmergencyReturn"
        when: windowShown

        function findAll(item, name, out) {
            out = out || []
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.objectName === name)
                    out.push(c)
                findAll(c, name, out)
            }
            return out
        }
        function openTrain() {
            ReturnWorld.stores.router.navigate("/edu/gcs-emergency-return")
            ReturnWorld.stores.router.navigateByName("GcsEmergencyReturnTrain")
            const screen = createTemporaryObject(trainComponent, root)
            ReturnWorld.answerOpening()
            return screen
        }

        function test_overview() {
            const view = createTemporaryObject(overviewComponent, root)
            const cards = ["simulationCard", "practiceCard", "examCard"].map(n => findChild(view, n))
            compare(cards.map(c => findChild(c, "cardButton").enabled), [true, true, false])
            compare(cards[1].y - (cards[0].y + cards[0].height), 24)
            ReturnWorld.stores.router.navigate("/edu/gcs-emergency-return")
            mouseClick(findChild(cards[1], "cardButton"))
            compare(ReturnWorld.stores.router.currentPath, "/edu/gcs-emergency-return/train")
        }

        function test_sideViewFollowsTheAttempt() {
            const screen = openTrain()
            compare(findChild(screen, "broadcastText").text, "N/A")
            verify(!findChild(screen, "mistakePanel").parent.visible)
            ReturnWorld.lose()
            ReturnWorld.prompt("return_start_hints")
            compare(findChild(screen, "broadcastText").text, "请返航，60秒倒计时")
            verify(!findChild(screen, "lossButton").enabled)
            ReturnWorld.prompt("fail_return_yaw_large")
            verify(findChild(screen, "mistakePanel").parent.visible)
            const rows = findAll(screen, "mistakeRow")
            compare(rows.length, 1)
            compare(rows[0].children[1].text, "返航角偏差过大")
            ReturnWorld.prompt("exam_fail_hints")
            verify(findChild(screen, "lossButton").enabled)
        }

        function test_queue() {
            const screen = openTrain()
            const rows = findAll(screen, "queueRow")
            compare(rows.length, 3)
            compare(findAll(rows[0], "totalText")[0].text, "2次")
            verify(findAll(rows[0], "passedTag")[0].visible)
            verify(!findAll(rows[2], "passedTag")[0].visible)
            compare(findAll(rows[0], "queueArrow")[0].opacity, 1)
            compare(findAll(rows[1], "queueArrow")[0].opacity, 0.3)
            mouseClick(findChild(screen, "againButton"))
            compare(ReturnWorld.stores.returnTraining.queue.position, 2)
            mouseClick(findChild(screen, "skipButton"))
            compare(ReturnWorld.stores.returnTraining.queue.position, 0)
        }

        function test_exitGoesBack() {
            const screen = openTrain()
            mouseClick(findChild(screen, "exitTraining"))
            compare(ReturnWorld.stores.router.currentPath, "/edu/gcs-emergency-return")
        }

        function test_countdownBar_data() {
            return [ { tag: "full", ticker: 60000, shown: true, digits: "01\u223600" },
                     { tag: "mid", ticker: 47500, shown: true, digits: "00\u223647" },
                     { tag: "zero hides", ticker: 0, shown: false } ]
        }
        function test_countdownBar(data) {
            const view = createTemporaryObject(countdownComponent, root)
            const bar = findChild(view, "returnCountdown")
            ReturnWorld.countdown(30000)
            ReturnWorld.countdown(data.ticker)
            compare(bar.visible, data.shown)
            if (data.shown)
                compare(findChild(bar, "countdownDigits").text, data.digits)
            compare(bar.y, 30)
            compare(bar.x + bar.width / 2, view.width / 2)
        }

        function test_backdropFollowsTheBusAndGoesWithTheView() {
            const screen = openTrain()
            const view = createTemporaryObject(countdownComponent, root)
            const backdrop = findAll(interlayer, "lostBackdrop")[0]
            verify(backdrop !== undefined)
            verify(!backdrop.visible)
            ReturnWorld.lose()
            verify(backdrop.visible)
            compare(backdrop.width, interlayer.width)
            ReturnWorld.prompt("exam_pass_hints")
            verify(!backdrop.visible)
            ReturnWorld.lose()
            verify(backdrop.visible)
            // Leaving: the side view closes the exercise, the view goes with its black screen.
            ReturnWorld.clearEvents()
            screen.destroy()
            view.destroy()
            wait(0)
            compare(ReturnWorld.events(), ["hide-lost-bg", "show-home-dir"])
            compare(findAll(interlayer, "lostBackdrop").length, 0)
        }
    }
}
