import QtQuick
import QtTest
import Pelmora
import FieldTest

Item {
    id: root
    width: 400
    height: 300

    MapArea {
        id: area
        anchors.fill: parent
        mapServices: FieldWorld.stores.mapServices
        registry: FieldWorld.stores.registry
    }
    FieldDrawing {
        id: drawing
        fieldLayer: FieldWorld.stores.fieldLayer
        registry: FieldWorld.stores.registry
    }
    SignalSpy {
        id: loaded
        target: area.map
        signalName: "baselayerload"
    }

    readonly property var field: FieldWorld.stores.fieldLayer
    readonly property var keyPoints: ["keyPoint1", "keyPoint2", "keyPoint3", "keyPoint4", "keyPoint5", "keyPoint6", "keyPoint7"]

    TestCase {
        name: "FieldDrawing"
        when: windowShown

        function init() {
            if (!area.map.baseLayerLoaded)
                loaded.wait()
            field.hideWholeField()
            field.hideMarkers()
            field.center1 = []
            field.center2 = []
        }
        function fieldMapLayer() { return area.map.findLayer("fieldLayer") }
        function shown(id) { return fieldMapLayer().geometry(id).visible }

        function test_everythingStartsHidden() {
            verify(fieldMapLayer())
            for (const g of fieldMapLayer().geometryList())
                compare(g.visible, false, g.geometryId)
        }

        function test_followCircleAndTracks() {
            field.setRadius(3)
            field.updateFollowCircle(116.3, 39.9)
            verify(shown("followCircle"))
            compare(fieldMapLayer().geometry("followCircle").radius, 3)
            field.center1 = [116.3, 39.9]
            field.showCircleTrack1()
            verify(shown("circleTrack1"))
            compare(shown("circleTrack2"), false)
            compare(fieldMapLayer().geometry("circleTrack1").center, Qt.point(116.3, 39.9))
            field.hideMarkers()
            compare(shown("followCircle"), false)
            compare(shown("circleTrack1"), false)
        }

        function test_wholeField() {
            field.setRadius(3)
            field.setHOffset(1)
            field.setMidHOffset(1.5)
            field.center1 = [116.3, 39.9]
            field.center2 = FieldWorld.east(116.3, 39.9, 6)
            for (const id of ["safeArea1", "safeArea2", "centerBucketArea"].concat(root.keyPoints))
                compare(shown(id), false, id)
            field.showWholeField()
            for (const id of ["safeArea1", "safeArea2", "centerBucketArea", "circleTrack1", "circleTrack2"].concat(root.keyPoints))
                verify(shown(id), id)
            compare(fieldMapLayer().geometry("keyPoint3").text, "3")
            compare(fieldMapLayer().geometry("centerBucketArea").radius, 1.5)
            verify(fieldMapLayer().geometry("safeArea1").hole.length > 0)
            field.showRotationArea(116.3, 39.9)
            verify(shown("rotationArea"))
            field.hideWholeField()
            for (const id of ["safeArea1", "safeArea2", "centerBucketArea", "circleTrack1", "circleTrack2", "rotationArea"].concat(root.keyPoints))
                compare(shown(id), false, id)
        }

        function test_centresThatAreNotNumbersAreNotDrawn() {
            field.setRadius(3)
            field.center1 = ["a", "b"]
            field.center2 = [116.3, 39.9]
            field.showWholeField()
            compare(shown("circleTrack1"), false)
            verify(shown("circleTrack2"))
            compare(shown("keyPoint1"), false)
        }

        function test_framing() {
            field.center1 = [116.3, 39.9]
            field.center2 = [116.3, 39.90005] // due north: circle 1 goes left with a bearing of -90
            area.map.bearing = 30
            field.adjustMap()
            compare(area.map.bearing, 0)
            tryVerify(function () { FieldWorld.advance(100); return area.map.zoom === 21 })
            const bearing = ((area.map.bearing % 360) + 360) % 360
            verify(Math.abs(bearing - 270) < 0.5, bearing)
            compare(area.map.pitch, 0)
        }
    }
}
