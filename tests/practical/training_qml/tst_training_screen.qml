import QtQuick
import QtTest
import Pelmora

Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: screenComponent
        PraxisFlightTrain { anchors.fill: parent; stores: ScreenWorld.stores }
    }

    TestCase {
        name: "PraxisFlightTrain"
        when: windowShown

        function init() {
            ScreenWorld.stores.router.navigate("/edu/praxis-flight")
            ScreenWorld.stores.router.navigate("/edu/praxis-flight/1/train")
        }

        function test_panelsFollowTheExam() {
            const screen = createTemporaryObject(screenComponent, root)
            verify(ScreenWorld.examRunning())
            verify(ScreenWorld.stores.training.rotationLocked)
            compare(findChild(screen, "stageText").text, "空闲中")
            compare(findChild(screen, "promptText").text, "N/A")
            compare(findChild(screen, "mistakeText").text, "N/A")
            compare(findChild(screen, "stageText").font.pixelSize, 30)

            ScreenWorld.takeOffIntoSpin()
            compare(findChild(screen, "stageText").text, "自旋")
            compare(findChild(screen, "promptText").text, ScreenWorld.stores.examProgress.voicePrompt)
            verify(ScreenWorld.stores.examProgress.voicePrompt !== "")

            screen.destroy()
            wait(0)
            verify(!ScreenWorld.examRunning())
            verify(!ScreenWorld.stores.training.rotationLocked)
        }

        // Runs last (by name): the exam progress keeps its last prompt.
        function test_theFaultPointsAreListed() {
            const screen = createTemporaryObject(screenComponent, root)
            ScreenWorld.missBucket()
            const faults = ScreenWorld.stores.examRecorder.faults
            compare(faults.length, 1)
            verify(!findChild(screen, "mistakeText").visible)
            const entry = findChild(screen, "mistakeEntry")
            compare(entry.text, "1. " + faults[0].time + "  操作失败，进入中心桶已超时")
            verify(!isNaN(faults[0].lng) && !isNaN(faults[0].lat))
            screen.destroy()
            wait(0)
        }

        function test_layout_data() {
            return [ { tag: "stage", name: "stagePanel" }, { tag: "prompt", name: "promptPanel" },
                     { tag: "mistake", name: "mistakePanel" }, { tag: "exit", name: "exitTraining" } ]
        }
        function test_layout(data) {
            const screen = createTemporaryObject(screenComponent, root)
            const item = findChild(screen, data.name)
            const rightEdge = item.mapToItem(screen, item.width, 0).x
            compare(rightEdge, screen.width - 10)
            if (data.name !== "exitTraining")
                compare(item.width, 280 + 30) // content 280 wide
        }

        function test_exitGoesBack() {
            const screen = createTemporaryObject(screenComponent, root)
            mouseClick(findChild(screen, "exitTraining"))
            compare(ScreenWorld.stores.router.currentPath, "/edu/praxis-flight")
        }

        function test_spaceBetweenPanelsReachesTheMap() {
            const screen = createTemporaryObject(screenComponent, root)
            const under = Qt.createQmlObject("import QtQuick; MouseArea { anchors.fill: parent; property int presses: 0; onPressed: presses++ }", root)
            under.z = -1
            mouseClick(root, 100, 300) // left of the column
            compare(under.presses, 1)
            const panel = findChild(screen, "promptPanel")
            const p = panel.mapToItem(root, panel.width / 2, panel.height / 2)
            mouseClick(root, p.x, p.y)
            compare(under.presses, 1) // the panel takes it
            under.destroy()
        }
    }
}
