import QtQuick
import Pelmora
import RecordsTest

// The replay of the failed exam over the map, mid-flight in the figure-eight at 16×.
Item {
    MapArea { anchors.fill: parent; mapServices: RecordsWorld.stores.mapServices; registry: RecordsWorld.stores.registry }
    FieldDrawing { fieldLayer: RecordsWorld.stores.fieldLayer; registry: RecordsWorld.stores.registry }
    TrainingRecordView { id: view; x: 20; y: 20; width: 360; stores: RecordsWorld.stores }
    Component.onCompleted: RecordsWorld.keepTwoExams()
    Timer {
        running: true
        interval: 700
        onTriggered: {
            const replay = RecordsWorld.stores.examReplay
            replay.open(RecordsWorld.newestId())
            replay.speed = 16
            replay.seek(replay.duration * 0.8)
            replay.play()
            RecordsWorld.advance(1000)
        }
    }
}
