import QtQuick
import Pelmora

// The drawing tool bar above the map tool bar, shown between "show-draw-tools" and
// "hide-draw-tools". When first shown it takes the map from the registry and hands it to the
// route editor with the waypoint editing panel. The panel and the degree-minute-second dialog
// live as long as the tool bar (the whole application).
MapToolFrame {
    id: tools
    objectName: "routeDrawTools"
    required property RouteEditor editor
    required property UiBus bus
    required property Toasts toasts
    required property NamedObjectRegistry registry

    cutBottomRight: false
    minimumHeight: 90
    visible: false

    BusHandler { bus: tools.bus; event: "show-draw-tools"; handler: function () { tools.visible = true } }
    BusHandler { bus: tools.bus; event: "hide-draw-tools"; handler: function () { tools.visible = false } }

    property bool mapRequested: false
    function obtainMap() {
        if (!visible || mapRequested)
            return
        mapRequested = true
        registry.get("map", function (map) {
            tools.editor.regInfoWinEl(panel)
            tools.editor.init(map)
        })
    }
    onVisibleChanged: obtainMap()
    Component.onCompleted: obtainMap() // built already shown

    // The drawing tools' toasts sit below their toolbar.
    readonly property int toastTop: 150

    function addPoint() {
        if (editor.count > 0) {
            toasts.show("info", "双击地图继续打点", 3000, false, tools.toastTop)
            return
        }
        editor.start()
        if (editor.count === 0)
            return // no map yet
        toasts.show("success", "起飞点已创建，双击地图继续打点", 5000, false, tools.toastTop)
        bus.emit("show-main-side", false)
    }

    MapToolButton { icon: "icon-add-point"; tip: "添加航点"; onClicked: tools.addPoint() }
    MapToolButton { icon: "icon-compass"; tip: "添加方向图" }
    MapToolButton { icon: "icon-waypoint"; tip: "航线配置"; onClicked: tools.bus.emit("show-planning-path-config") }

    // Not in the frame's column: the map shows the panel as the current waypoint's window.
    property RouteEditPanel panel: RouteEditPanel {
        visible: false
        editor: tools.editor
        onDmsRequested: (longitude) => {
            dms.longitude = longitude
            tools.bus.emit("showModal@coordInput", true)
        }
    }
    property RouteDmsDialog dms: RouteDmsDialog {
        editor: tools.editor
        bus: tools.bus
    }
}
