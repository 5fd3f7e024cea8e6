import QtQuick
import Pelmora
import RecordsTest

// The replay of the failed exam paused at its figure-eight fault: the plots beside the map show
// the tangential speed above its limit where it was judged.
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
            replay.seek(replay.faults[replay.faults.length - 1].t)
        }
    }
}
