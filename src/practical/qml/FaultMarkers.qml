import QtQuick
import Pelmora

// Draws fault points on the map as numbered red markers on their own layer: the first `shown` of
// `faults` (all when -1), each an entry {n, lng, lat}. The layer goes with the drawing.
Item {
    id: drawing
    required property NamedObjectRegistry registry
    required property var faults
    property int shown: -1
    property string layerName: "faultLayer"
    property var map: null
    property var vectorLayer: null

    function redraw() {
        if (!vectorLayer)
            return
        vectorLayer.clear()
        const count = shown < 0 ? faults.length : Math.min(shown, faults.length)
        for (let i = 0; i < count; ++i) {
            const f = faults[i]
            if (isNaN(f.lng) || isNaN(f.lat))
                continue
            vectorLayer.addMarker("fault" + f.n, Qt.point(f.lng, f.lat), {
                "shape": "ellipse", "width": 22, "height": 22, "fill": "#ff3737", "stroke": "#ffffff",
                "strokeWidth": 2, "text": String(f.n), "textColor": "#ffffff", "fontSize": 13, "bold": true
            })
        }
    }
    onFaultsChanged: redraw()
    onShownChanged: redraw()
    Component.onCompleted: registry.get("map", function (map) {
        drawing.map = map
        drawing.vectorLayer = map.createLayer(drawing.layerName, 11, true)
        drawing.redraw()
    })
    Component.onDestruction: {
        if (map)
            map.removeLayer(layerName)
    }
}
