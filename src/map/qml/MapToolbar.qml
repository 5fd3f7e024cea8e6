import QtQuick
import Pelmora

// The vertical map tool bar: zoom in, zoom out, north up and back, locate the drone, follow
// the drone (not offered). It takes the map from the registry when first shown; until then its
// buttons do nothing. Messages go out as toast(kind, text) for the parent to show.
MapToolFrame {
    id: bar
    objectName: "mapToolbar"
    // The drone as the map knows it; the locate button reads its link and position.
    required property DroneFeed drone
    required property NamedObjectRegistry registry
    signal toast(string kind, string text)

    MapToolbarActions {
        id: actions
        onToast: (kind, text) => bar.toast(kind, text)
    }

    property bool mapRequested: false
    function obtainMap() {
        if (!visible || mapRequested)
            return
        mapRequested = true
        registry.get("map", map => actions.map = map)
    }
    onVisibleChanged: obtainMap()
    Component.onCompleted: obtainMap()

    MapToolButton { icon: "icon-zoom-in"; tip: "放大地图"; onClicked: actions.zoomIn() }
    MapToolButton { icon: "icon-zoom-out"; tip: "缩小地图"; onClicked: actions.zoomOut() }
    MapToolButton { icon: "icon-arrow-north"; tip: "地图朝向归正"; onClicked: actions.toggleNorth() }
    MapToolButton {
        icon: "icon-positioning"
        tip: "定位无人机"
        onClicked: actions.locate(bar.drone.connected, bar.drone.lng, bar.drone.lat)
    }
    MapToolButton { icon: "icon-visual"; tip: "视角跟随"; onClicked: actions.follow() }
}
