import QtQuick
import Pelmora

// Draws an exam replay on the map: the track flown so far, the drone at the current time and the
// fault markers already reached. The layers go with the drawing.
Item {
    id: drawing
    required property NamedObjectRegistry registry
    required property ExamReplay replay
    property var map: null
    property var line: null
    property var drone: null

    Component.onCompleted: registry.get("map", function (map) {
        drawing.map = map
        const layer = map.createLayer("replayTrackLayer", 10, false)
        drawing.line = layer.addLine("replayTrack", drawing.replay.track, { "color": "#1bbc9b", "width": 3 })
        drawing.drone = layer.addMarker("replayDrone", drawing.replay.drone, {
            "shape": "ellipse", "width": 16, "height": 16, "fill": "#00ffff", "stroke": "#ffffff", "strokeWidth": 2
        })
    })
    Component.onDestruction: {
        if (map)
            map.removeLayer("replayTrackLayer")
    }
    Connections {
        target: drawing.replay
        function onTrackChanged() {
            if (drawing.line)
                drawing.line.path = drawing.replay.track
        }
        function onDroneChanged() {
            if (drawing.drone)
                drawing.drone.position = drawing.replay.drone
        }
    }
    FaultMarkers {
        registry: drawing.registry
        faults: drawing.replay.faults
        shown: drawing.replay.faultsReached
        layerName: "replayFaultLayer"
    }
}
