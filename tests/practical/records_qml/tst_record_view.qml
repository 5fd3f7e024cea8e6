import QtQuick
import QtTest
import Pelmora
import RecordsTest

Item {
    id: root
    width: 800
    height: 800

    Component {
        id: viewComponent
        TrainingRecordView { width: 360; stores: RecordsWorld.stores }
    }
    Component {
        id: studentListComponent
        ExamRecordList { width: 300; records: RecordsWorld.stores.examRecords; student: true }
    }
    // A map that only hands out one layer, to see the live track's layer hidden.
    QtObject {
        id: fakeMap
        property QtObject layer: QtObject {
            property bool visible: true
            function addLine(id, path, style) { return { "path": path } }
        }
        function createLayer(name, order, altitude) { return layer }
    }
    Component {
        id: trackComponent
        TrackDrawing {
            registry: RecordsWorld.stores.registry
            track: RecordsWorld.stores.examTrack
            hidden: RecordsWorld.stores.examReplay.recordId !== 0
        }
    }

    TestCase {
        name: "TrainingRecordView"
        when: windowShown

        function initTestCase() {
            RecordsWorld.keepTwoExams()
        }
        function cards(view) {
            const out = []
            const walk = function (item) {
                for (let i = 0; i < item.children.length; ++i) {
                    if (item.children[i].objectName === "recordCard")
                        out.push(item.children[i])
                    walk(item.children[i])
                }
            }
            walk(view)
            return out
        }

        function test_1_listNewestFirstAndFilters() {
            const view = createTemporaryObject(viewComponent, root)
            const shown = cards(view)
            compare(shown.length, 2)
            compare(shown[0].modelData.student, "韩梅梅")
            compare(shown[0].modelData.verdict, "考试未通过")
            compare(shown[1].modelData.verdict, "考试通过")
            RecordsWorld.stores.examRecords.verdictFilter = "考试通过"
            compare(cards(view).length, 1)
            RecordsWorld.stores.examRecords.verdictFilter = ""
            compare(cards(view).length, 2)
        }

        // At the width of the station's side panel, as in the station.
        function test_1_filtersShowTheirWholeText() {
            const view = createTemporaryObject(viewComponent, root, { width: 300 })
            for (const name of ["fieldFilter", "studentFilter", "verdictFilter"]) {
                const filter = findChild(view, name)
                verify(filter.width < 100, name + " is " + filter.width + " wide")
                verify(!filter.contentItem.truncated, name + " shows " + filter.displayText)
            }
        }

        // A student sees only their own records: no filter by student, the other two share the row.
        function test_1_studentHasNoStudentFilter() {
            const list = createTemporaryObject(studentListComponent, root)
            verify(!findChild(list, "studentFilter").visible)
            for (const name of ["fieldFilter", "verdictFilter"]) {
                const filter = findChild(list, name)
                verify(filter.width > 140, name + " is " + filter.width + " wide")
                verify(!filter.contentItem.truncated, name + " shows " + filter.displayText)
            }
        }

        function test_2_replayOpensAndPlays() {
            const view = createTemporaryObject(viewComponent, root)
            mouseClick(findChild(cards(view)[0], "replayRecord"))
            const replay = RecordsWorld.stores.examReplay
            verify(replay.recordId !== 0)
            const stage = findChild(view, "replayStage")
            compare(stage.text, "空闲中")
            compare(findChild(view, "replayFault").opacity, 0.5)
            mouseClick(findChild(view, "speed16"))
            compare(replay.speed, 16)
            mouseClick(findChild(view, "playPause"))
            verify(replay.playing)
            RecordsWorld.advance(5000)
            compare(replay.position, 80000)
            verify(replay.track.length > 0)
            verify(findChild(view, "replayClock").text.startsWith("01:20 / "))
            mouseClick(findChild(view, "backToList"))
            compare(replay.recordId, 0)
            verify(!replay.playing)
        }

        // The failed exam's plots: the four judged quantities, its bucket timeout marked on the
        // distance plot; pressing and dragging on a plot seeks the replay, and its time line follows.
        function test_2_plotsScrubTheReplay() {
            const view = createTemporaryObject(viewComponent, root)
            mouseClick(findChild(cards(view)[0], "replayRecord"))
            const replay = RecordsWorld.stores.examReplay
            compare(replay.plots.length, 4)
            const distance = findChild(view, "plot_distance")
            verify(distance)
            verify(findChild(view, "plot_height") && findChild(view, "plot_tangentSpeed") && findChild(view, "plot_yawRate"))
            compare(distance.series.faults[0].text, "操作失败，进入中心桶已超时")
            compare(distance.series.faults[0].n, 1)
            const scrub = findChild(distance, "plotScrub")
            const time = findChild(distance, "plotTime")
            const pixel = replay.duration / scrub.width // mouse positions are whole pixels
            mousePress(scrub, scrub.width / 2, scrub.height / 2)
            fuzzyCompare(replay.position, replay.duration / 2, pixel)
            mouseMove(scrub, scrub.width / 4, scrub.height / 2)
            fuzzyCompare(replay.position, replay.duration / 4, pixel)
            mouseRelease(scrub, scrub.width / 4, scrub.height / 2)
            fuzzyCompare(time.x + 1, scrub.x + scrub.width / 4, 1)
            // Another plot's time line moves with it.
            const height = findChild(view, "plot_height")
            fuzzyCompare(findChild(height, "plotTime").x, time.x, 0.5)
            mouseClick(findChild(view, "backToList"))
        }

        function test_3_deleteAsksFirst() {
            const view = createTemporaryObject(viewComponent, root)
            compare(cards(view).length, 2)
            mouseClick(findChild(cards(view)[1], "deleteRecord"))
            const top = root.Window.window.contentItem
            const dialog = findChild(top, "deleteConfirm")
            verify(dialog)
            mouseClick(findChild(dialog, "cancelDelete"))
            compare(RecordsWorld.recordCount(), 2)
            mouseClick(findChild(cards(view)[1], "deleteRecord"))
            mouseClick(findChild(findChild(top, "deleteConfirm"), "confirmDelete"))
            compare(RecordsWorld.recordCount(), 1)
            compare(cards(view).length, 1)
            compare(cards(view)[0].modelData.student, "韩梅梅")
        }

        function test_4_liveTrackHiddenDuringReplay() {
            RecordsWorld.stores.registry.set("map", fakeMap)
            RecordsWorld.stores.examTrack.start()
            createTemporaryObject(trackComponent, root)
            verify(fakeMap.layer.visible)
            const view = createTemporaryObject(viewComponent, root)
            mouseClick(findChild(cards(view)[0], "replayRecord"))
            verify(!fakeMap.layer.visible)
            mouseClick(findChild(view, "backToList"))
            verify(fakeMap.layer.visible)
            RecordsWorld.stores.registry.remove("map")
        }
    }
}
