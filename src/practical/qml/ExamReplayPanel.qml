import QtQuick
import QtQuick.Controls as C
import Pelmora

// The replay of one kept exam: what it was, the stage and the last prompt at the current time,
// play / pause, the speeds 1×, 4×, 16×, a scrubber, plots of the judged quantities against their
// limits (dragging on one scrubs too) and the fault points (a click jumps to one).
// The map shows the field, the track, the drone and the fault markers reached (ReplayDrawing).
Item {
    id: panel
    required property ExamReplay replay
    required property NamedObjectRegistry registry
    signal back()

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight

    function mmss(ms) {
        const s = Math.floor(Math.max(0, ms) / 1000)
        const two = function (n) { return (n < 10 ? "0" : "") + n }
        return two(Math.floor(s / 60)) + ":" + two(s % 60)
    }

    ReplayDrawing { registry: panel.registry; replay: panel.replay }

    component Label: Text {
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 14
        wrapMode: Text.WordWrap
    }

    Column {
        id: column
        width: parent.width
        spacing: 10

        Row {
            spacing: 10
            SmallAction { objectName: "backToList"; text: "返回列表"; color: Theme.tabPlate; onClicked: panel.back() }
            // Two lines that never break a name: when and the verdict, then where and who
            // (shortened with "…" when too long).
            Column {
                objectName: "replayTitle"
                width: column.width - 90
                Label {
                    width: parent.width
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    text: panel.replay.info.time + "  " + panel.replay.info.verdict
                }
                Label {
                    objectName: "replayWhere"
                    width: parent.width
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    text: panel.replay.info.field + "  " + panel.replay.info.student
                }
            }
        }
        Label {
            visible: !panel.replay.framesReadable
            width: column.width
            color: "#f0ad4e"
            text: "飞行数据无法读取，只显示考试过程"
        }
        MarkedState {
            width: column.width
            Text {
                textFormat: Text.PlainText
                objectName: "replayStage"
                text: panel.replay.stage !== "" ? panel.replay.stage : "N/A"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 26
            }
        }
        Label {
            objectName: "replayPrompt"
            width: column.width
            horizontalAlignment: Text.AlignHCenter
            text: panel.replay.prompt !== "" ? panel.replay.prompt : "N/A"
        }
        C.Slider {
            id: scrubber
            objectName: "scrubber"
            width: column.width
            height: 28
            from: 0
            to: Math.max(1, panel.replay.duration)
            value: panel.replay.position
            onMoved: panel.replay.seek(Math.round(value))
            background: Rectangle {
                x: scrubber.leftPadding
                y: scrubber.topPadding + scrubber.availableHeight / 2 - height / 2
                width: scrubber.availableWidth
                height: 4
                radius: 2
                color: Theme.outline
                Rectangle { width: scrubber.visualPosition * parent.width; height: parent.height; radius: 2; color: Theme.edge }
                Repeater {
                    model: panel.replay.faults
                    Rectangle {
                        required property var modelData
                        x: modelData.t / Math.max(1, panel.replay.duration) * parent.width - 2
                        y: -3
                        width: 4
                        height: 10
                        color: Theme.danger
                    }
                }
            }
        }
        Row {
            spacing: 8
            SmallAction {
                objectName: "playPause"
                text: panel.replay.playing ? "暂停" : "播放"
                color: Theme.buttonPlate
                onClicked: panel.replay.playing ? panel.replay.pause() : panel.replay.play()
            }
            Repeater {
                model: [1, 4, 16]
                SmallAction {
                    required property int modelData
                    objectName: "speed" + modelData
                    text: modelData + "×"
                    color: panel.replay.speed === modelData ? Theme.edge : Theme.tabPlate
                    onClicked: panel.replay.speed = modelData
                }
            }
            Label {
                objectName: "replayClock"
                text: panel.mmss(panel.replay.position) + " / " + panel.mmss(panel.replay.duration)
            }
        }
        Column {
            objectName: "replayPlots"
            width: column.width
            spacing: 4
            Repeater {
                model: panel.replay.plots
                ExamPlot {
                    required property var modelData
                    objectName: "plot_" + modelData.key
                    width: column.width
                    replay: panel.replay
                    series: modelData
                }
            }
        }
        SidePanel {
            objectName: "replayMistakes"
            title: "出错点"
            icon: "mistake"
            width: column.width
            Column {
                width: column.width - 30
                spacing: 4
                Label {
                    visible: panel.replay.faults.length === 0
                    text: "N/A"
                }
                Repeater {
                    model: panel.replay.faults
                    Label {
                        id: entry
                        required property var modelData
                        required property int index
                        objectName: "replayFault"
                        width: parent.width
                        opacity: entry.index < panel.replay.faultsReached ? 1 : 0.5
                        text: entry.modelData.n + ". " + entry.modelData.time + "  " + entry.modelData.text
                        MouseArea { anchors.fill: parent; onClicked: panel.replay.seek(entry.modelData.t) }
                    }
                }
            }
        }
    }
}
