import QtQuick
import Pelmora

// Draws the exam track on the map: once recording has begun and the map is there, the layer
// "rtTrackLayer" (altitude on, above the field) gets one line whose path is always the track. The
// layer is hidden while hidden is set (a kept exam's replay has the map).
Item {
    id: drawing
    required property NamedObjectRegistry registry
    required property ExamTrack track
    property bool hidden: false
    property var trackLayer: null
    property var line: null

    onHiddenChanged: {
        if (trackLayer)
            trackLayer.visible = !hidden
    }

    function init() {
        if (!track.recording)
            return
        registry.get("map", function (map) {
            if (drawing.line)
                return
            drawing.trackLayer = map.createLayer("rtTrackLayer", 9, false)
            drawing.trackLayer.visible = !drawing.hidden
            drawing.line = drawing.trackLayer.addLine("rtTrack", drawing.track.track, { "color": "#1bbc9b", "width": 3 })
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
