import QtQuick
import Pelmora

// The vertical map tool bar: zoom in, zoom out, north up and back, locate the drone, follow
// the drone (not offered). It takes the map from the registry when first shown; until then its
// buttons do nothing. Messages appear as toasts.
MapToolFrame {
    id: bar
    objectName: "mapToolbar"
    // The drone link store; the locate button reads its connection and position.
    property var droneLink: typeof DroneLink === "undefined" ? null : DroneLink

    MapToolbarActions {
        id: actions
        onToast: function (kind, text) {
            if (typeof Toasts !== "undefined")
                Toasts[kind](text)
        }
    }

    function obtainMap() {
        if (visible && !actions.map && typeof Registry !== "undefined")
            Registry.get("map", function (map) { actions.map = map })
    }
    onVisibleChanged: obtainMap()
    Component.onCompleted: obtainMap()

    MapToolButton { icon: "icon-zoom-in"; tip: "放大地图"; onClicked: actions.zoomIn() }
    MapToolButton { icon: "icon-zoom-out"; tip: "缩小地图"; onClicked: actions.zoomOut() }
    MapToolButton { icon: "icon-arrow-north"; tip: "地图朝向归正"; onClicked: actions.toggleNorth() }
    MapToolButton {
        icon: "icon-positioning"
        tip: "定位无人机"
        onClicked: {
            const link = bar.droneLink
            const p = link ? link.position : null
            actions.locate(!!(link && link.isConnected), p ? Number(p.lng) : NaN, p ? Number(p.lat) : NaN)
        }
    }
    MapToolButton { icon: "icon-visual"; tip: "视角跟随"; onClicked: actions.follow() }
}
