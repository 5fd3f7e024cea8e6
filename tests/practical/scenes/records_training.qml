import QtQuick
import Pelmora
import RecordsTest

// The training screen over the map after a missed centre bucket: one fault point in "出错点" and
// on the map, the spin under way.
Item {
    MapArea { anchors.fill: parent; mapServices: RecordsWorld.stores.mapServices; registry: RecordsWorld.stores.registry }
    FieldDrawing { fieldLayer: RecordsWorld.stores.fieldLayer; registry: RecordsWorld.stores.registry }
    TrackDrawing { registry: RecordsWorld.stores.registry; track: RecordsWorld.stores.examTrack }
    PraxisFlightTrain { anchors.fill: parent; stores: RecordsWorld.stores }
    Timer {
        running: true
        interval: 100
        onTriggered: {
            RecordsWorld.answerStandards()
            RecordsWorld.flyBucketFault()
        }
    }
}
