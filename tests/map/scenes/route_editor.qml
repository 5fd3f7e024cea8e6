import QtQuick
import Pelmora
import RouteTest

// A route of a take-off point and four waypoints, the drawing tool bar, and the editing panel
// open at waypoint 3.
Item {
    id: root
    width: 1280
    height: 800

    MapView {
        id: map
        anchors.fill: parent
        services: RouteWorld.mapServices
        registry: RouteWorld.registry
    }
    Column {
        x: 16
        y: 120
        RouteDrawTools {
            id: tools
            editor: RouteWorld.editor
            bus: RouteWorld.bus
            toasts: RouteWorld.toasts
            registry: RouteWorld.registry
        }
    }
    ToastOverlay { toasts: RouteWorld.toasts }

    property bool drawn: false
    function draw() {
        if (drawn || !RouteWorld.editor.map)
            return
        drawn = true
        const e = RouteWorld.editor
        tools.addPoint()
        const c = map.center
        e.addWaypoint(Qt.point(c.x + 0.0006, c.y + 0.0002))
        e.addWaypoint(Qt.point(c.x + 0.0012, c.y - 0.0004))
        e.addWaypoint(Qt.point(c.x + 0.0004, c.y - 0.0010))
        e.addWaypoint(Qt.point(c.x - 0.0008, c.y - 0.0006))
        e.updateWaypointHeight(30)
        e.updateWaypointStay(5)
        e.isClosed = true
        RouteWorld.advance(1000)
        e.showInfoWin(3)
    }
    // The map is handed over at once, not when its tiles have loaded as the tool bar waits for.
    Component.onCompleted: Qt.callLater(() => {
        RouteWorld.bus.emit("show-draw-tools")
        RouteWorld.editor.regInfoWinEl(tools.panel)
        RouteWorld.editor.init(map)
    })
    Connections {
        target: RouteWorld.editor
        function onMapChanged() { root.draw() }
    }
}
