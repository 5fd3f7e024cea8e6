import QtQuick
import Pelmora

// Draws the field layer's state on the map, in the vector layer "fieldLayer": follow circle, the two
// circle tracks, the tolerance rings, the centre bucket, the numbered key points and the spin area.
// Created once by the root screen; it waits for the map, then keeps every object in step with the
// field layer and frames the map when asked. Every object starts hidden; positions that are not
// numbers are never drawn.
Item {
    id: drawing
    required property FieldLayer fieldLayer
    required property NamedObjectRegistry registry
    property var map: null
    property var vectorLayer: null

    readonly property var _red: "#ff0000"
    // Created in z order (the layer draws in order of creation): rings, tracks, follow circle,
    // centre bucket, spin area, key points.
    function _create() {
        const area = function (id, style) {
            return vectorLayer.geometry(id) || vectorLayer.addCircle(id, Qt.point(0, 0), 0, style)
        }
        const ring = { "fill": "#80ffffff", "strokeWidth": 0, "zIndex": 0 }
        for (const id of ["safeArea1", "safeArea2"])
            if (!vectorLayer.geometry(id))
                vectorLayer.addPolygon(id, [], [], ring)
        const track = { "fill": "transparent", "strokeColor": _red, "strokeWidth": 2, "zIndex": 5 }
        area("circleTrack1", track)
        area("circleTrack2", track)
        area("followCircle", { "fill": "transparent", "strokeColor": _red, "strokeWidth": 1, "strokeDash": [2, 2], "zIndex": 10 })
        area("centerBucketArea", { "fill": "transparent", "strokeColor": _red, "strokeWidth": 2, "zIndex": 12 })
        area("rotationArea", { "fill": "transparent", "strokeColor": "#ffff00", "strokeWidth": 2, "zIndex": 13 })
        for (let n = 1; n <= 7; ++n) {
            if (!vectorLayer.geometry("keyPoint" + n))
                vectorLayer.addMarker("keyPoint" + n, Qt.point(0, 0), {
                    "shape": "none", "text": String(n), "fontSize": 24, "textColor": "#ffffff",
                    "haloColor": "#000000", "haloWidth": 2, "zIndex": 14 })
        }
        for (const g of vectorLayer.geometryList())
            g.visible = false
    }

    // [lng, lat] of finite numbers as a map position, else null.
    function _point(p) {
        if (!p || p.length < 2)
            return null
        const lng = Number(p[0]), lat = Number(p[1])
        return typeof p[0] === "number" && typeof p[1] === "number" && isFinite(lng) && isFinite(lat)
            ? Qt.point(lng, lat) : null
    }
    function _ring(list) {
        if (!list || list.length < 3)
            return null
        for (const p of list)
            if (!_point(p))
                return null
        return list
    }
    function _circle(id, centre, radius, shown) {
        const g = vectorLayer.geometry(id)
        const ok = centre !== null && isFinite(radius) && radius >= 0
        if (ok) {
            g.center = centre
            g.radius = radius
        }
        g.visible = ok && shown
    }

    function syncFollow() {
        if (vectorLayer)
            _circle("followCircle", _point(fieldLayer.followCircleCenter), fieldLayer.radius, fieldLayer.followCircleVisible)
    }
    function syncTracks() {
        if (!vectorLayer)
            return
        _circle("circleTrack1", _point(fieldLayer.center1), fieldLayer.radius, fieldLayer.circleTrack1Visible)
        _circle("circleTrack2", _point(fieldLayer.center2), fieldLayer.radius, fieldLayer.circleTrack2Visible)
    }
    function syncRings() {
        if (!vectorLayer)
            return
        const areas = [fieldLayer.safeArea1, fieldLayer.safeArea2]
        for (let i = 0; i < 2; ++i) {
            const g = vectorLayer.geometry("safeArea" + (i + 1))
            const outer = _ring(areas[i][0]), hole = _ring(areas[i][1])
            if (outer && hole) {
                g.outer = outer
                g.hole = hole
            }
            g.visible = !!(outer && hole) && fieldLayer.wholeFieldVisible
        }
    }
    function syncBucket() {
        if (!vectorLayer)
            return
        const b = fieldLayer.centerBucket
        _circle("centerBucketArea", b.lng === undefined ? null : _point([b.lng, b.lat]), b.radius, fieldLayer.wholeFieldVisible)
    }
    function syncKeyPoints() {
        if (!vectorLayer)
            return
        const points = fieldLayer.keyPoints
        for (let n = 1; n <= 7; ++n) {
            const g = vectorLayer.geometry("keyPoint" + n)
            const p = points.length === 7 ? _point(points[n - 1]) : null
            if (p)
                g.position = p
            g.visible = p !== null && fieldLayer.wholeFieldVisible
        }
    }
    function syncRotation() {
        if (!vectorLayer)
            return
        const r = fieldLayer.rotationArea
        _circle("rotationArea", r.lng === undefined ? null : _point([r.lng, r.lat]), r.radius, fieldLayer.rotationAreaVisible)
    }
    function syncAll() {
        syncFollow(); syncTracks(); syncRings(); syncBucket(); syncKeyPoints(); syncRotation()
    }

    // Circle 1 left, circle 2 right: north up at once, then turned and zoomed in over a second.
    function frame(lng, lat, bearing) {
        const m = map
        if (!m || !isFinite(lng) || !isFinite(lat) || !isFinite(bearing))
            return
        const centre = Qt.point(lng, lat)
        m.center = centre
        m.bearing = 0
        Qt.callLater(function () {
            m.animateTo({ "zoom": 21, "pitch": 0, "bearing": bearing - 90, "center": centre, "duration": 1000 })
        })
    }

    Connections {
        target: drawing.fieldLayer
        function onRadiusChanged() { drawing.syncFollow(); drawing.syncTracks() }
        function onFollowCircleChanged() { drawing.syncFollow() }
        function onCenter1Changed() { drawing.syncTracks() }
        function onCenter2Changed() { drawing.syncTracks() }
        function onCircleTracksChanged() { drawing.syncTracks() }
        function onSafeAreasChanged() { drawing.syncRings() }
        function onCenterBucketChanged() { drawing.syncBucket() }
        function onKeyPointsChanged() { drawing.syncKeyPoints() }
        function onRotationAreaChanged() { drawing.syncRotation() }
        function onWholeFieldVisibleChanged() { drawing.syncRings(); drawing.syncBucket(); drawing.syncKeyPoints() }
        function onMidChanged() { drawing.syncKeyPoints() }
        function onAdjustMapRequested(lng, lat, bearing) { drawing.frame(lng, lat, bearing) }
    }

    Component.onCompleted: registry.get("map", function (m) {
        drawing.map = m
        drawing.vectorLayer = m.createLayer("fieldLayer", 8)
        drawing._create()
        drawing.syncAll()
    })
}
