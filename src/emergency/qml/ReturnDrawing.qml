import QtQuick
import Pelmora

// Draws the exercise on the map: the lost zone and the home range in the layer "lost-area-layer"
// (made once for the process), the return track and its key points in "return-track-layer" (made
// anew for each opening, so the last track stays on the map until the screen opens again). Every
// drawing follows the zones and the track; leaving hides the zones.
Item {
    id: drawing
    required property NamedObjectRegistry registry
    required property ReturnTraining training
    // The opening of the screen this drawing belongs to.
    property int opening: 0
    readonly property ReturnZones zones: training.zones
    readonly property ReturnTrack track: training.track
    property var map: null
    property var zoneLayer: null
    property var trackLayer: null

    readonly property var _startColour: "#00e9ff"
    readonly property var _errorColour: "#ff0000"

    function _point(lng, lat) {
        return typeof lng === "number" && typeof lat === "number" && isFinite(lng) && isFinite(lat) ? Qt.point(lng, lat) : null
    }

    function syncZones() {
        if (!zoneLayer)
            return
        const area = zoneLayer.geometry("lostArea"), range = zoneLayer.geometry("homeRange")
        const rings = zones.lostArea, r = zones.homeRange
        const centre = r.lng === undefined ? null : _point(r.lng, r.lat)
        if (rings.length === 2 && rings[0].length > 2 && rings[1].length > 2) {
            area.outer = rings[0]
            area.hole = rings[1]
        }
        if (centre) {
            range.center = centre
            range.radius = r.radius
        }
        area.visible = zones.visible && rings.length === 2
        range.visible = zones.visible && centre !== null
    }
    function hideZones() {
        if (!zoneLayer)
            return
        for (const id of ["lostArea", "homeRange"])
            zoneLayer.geometry(id).visible = false
    }
    function syncTrack() {
        if (trackLayer)
            trackLayer.geometry("returnTrack").path = track.points
    }
    // Key points are only appended or cleared all at once.
    function syncKeyPoints() {
        if (!trackLayer)
            return
        const points = track.keyPoints
        for (let i = points.length; trackLayer.geometry("keyPoint" + i); ++i)
            trackLayer.removeById("keyPoint" + i)
        for (let i = 0; i < points.length; ++i) {
            const p = points[i]
            if (trackLayer.geometry("keyPoint" + i))
                continue
            trackLayer.addMarker("keyPoint" + i, _point(p.lng, p.lat), {
                "width": 10, "height": 10, "strokeWidth": 1, "stroke": "#000000",
                "fill": p.kind === "error" ? _errorColour : _startColour })
        }
    }
    function centre(lng, lat) {
        const p = _point(lng, lat)
        if (map && p)
            map.center = p
    }

    Connections {
        target: drawing.zones
        function onZonesChanged() { drawing.syncZones() }
        function onVisibleChanged() { drawing.syncZones() }
        function onCenterRequested(lng, lat) { drawing.centre(lng, lat) }
    }
    Connections {
        target: drawing.track
        function onPointsChanged() { drawing.syncTrack() }
        function onKeyPointsChanged() { drawing.syncKeyPoints() }
    }

    Component.onCompleted: registry.get("map", function (m) {
        drawing.map = m
        const zonesExisted = m.findLayer("lost-area-layer") !== null
        drawing.zoneLayer = m.createLayer("lost-area-layer", 7)
        if (!zonesExisted) {
            drawing.zoneLayer.addPolygon("lostArea", [], [], { "fill": "#80ffffff", "strokeWidth": 0 })
            drawing.zoneLayer.addCircle("homeRange", Qt.point(0, 0), 0, {
                "fill": "transparent", "strokeColor": "#00ff00", "strokeWidth": 1, "strokeDash": [2, 4] })
            drawing.hideZones()
        }
        m.removeLayer("return-track-layer")
        drawing.trackLayer = m.createLayer("return-track-layer", 9, true)
        drawing.trackLayer.addLine("returnTrack", [], { "color": "#1b9ebc", "width": 3 })
        drawing.syncZones()
        drawing.syncTrack()
        drawing.syncKeyPoints()
        if (drawing.zones.visible && drawing.zones.home.length === 2)
            drawing.centre(drawing.zones.home[0], drawing.zones.home[1])
    })
    // Leaving while this screen's opening is still the current one.
    Component.onDestruction: if (training.opening === opening || training.opening === 0) hideZones()
}
