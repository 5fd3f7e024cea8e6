import QtQuick
import Pelmora

// Draws the exam track on the map: once recording has begun and the map is there, the layer
// "rtTrackLayer" (altitude on, above the field) gets one line whose path is always the track.
Item {
    id: drawing
    required property NamedObjectRegistry registry
    required property ExamTrack track
    property var line: null

    function init() {
        if (!track.recording)
            return
        registry.get("map", function (map) {
            if (drawing.line)
                return
            const layer = map.createLayer("rtTrackLayer", 9, false)
            drawing.line = layer.addLine("rtTrack", drawing.track.track, { "color": "#1bbc9b", "width": 3 })
        })
    }

    Connections {
        target: drawing.track
        function onRecordingChanged() { drawing.init() }
        function onTrackChanged() {
            if (drawing.line)
                drawing.line.path = drawing.track.track
        }
    }
    Component.onCompleted: init()
}
