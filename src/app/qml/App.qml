import QtQuick
import Pelmora

// The root screen: the drawn frame with the map over the whole window, "interlayer" above it,
// the left column, the default view and the "RightSide" area, then the toast messages. It passes
// each component the stores it uses.
Item {
    id: app
    objectName: "app"

    required property Stores stores

    // The left column is unfolded at start and folds on "show-main-side" false.
    property bool sideUnfolded: true

    BusHandler {
        bus: app.stores.bus
        event: "show-main-side"
        handler: function (show) { app.sideUnfolded = show === undefined ? true : !!show }
    }

    // The route drawing tools (and the types they use) are loaded when first asked for, then kept:
    // the route editor holds their waypoint panel.
    property bool drawToolsShown: false
    BusHandler {
        bus: app.stores.bus
        event: "show-draw-tools"
        handler: function () {
            app.drawToolsShown = true
            if (drawTools.status === Loader.Null)
                drawTools.setSource("RouteDrawTools.qml", {
                    editor: app.stores.routeEditor,
                    bus: app.stores.bus,
                    toasts: app.stores.toasts,
                    registry: app.stores.registry,
                    visible: true // last: showing it hands the map to the editor
                })
        }
    }
    BusHandler { bus: app.stores.bus; event: "hide-draw-tools"; handler: function () { app.drawToolsShown = false } }

    MainFrame {
        id: frame
        objectName: "mainFrame"
        anchors.fill: parent
        stores: app.stores
        sideUnfolded: app.sideUnfolded
        // The map fills its place once the window has shown its first frame: its first drawing
        // is the largest piece of start-up work, and at start it has no tiles to show yet.
        mapLayer: MapArea {
            objectName: "mapArea"
            anchors.fill: app.stores.windowOps.firstFrameShown ? parent : undefined
            mapServices: app.stores.mapServices
            registry: app.stores.registry
        }
        toolColumn: [
            Loader {
                id: drawTools
                visible: app.drawToolsShown
            },
            MapToolbar {
                drone: app.stores.droneFeed
                registry: app.stores.registry
                onToast: function (kind, text) { app.stores.toasts.show(kind, text) }
            }
        ]
    }

    // The exam track's line and the training's rotation lock, for the application's life.
    TrackDrawing {
        registry: app.stores.registry
        track: app.stores.examTrack
        hidden: app.stores.examReplay.recordId !== 0
    }
    MapRotationLock { registry: app.stores.registry; training: app.stores.training }

    // The training field on the map, for the whole application.
    FieldDrawing {
        fieldLayer: app.stores.fieldLayer
        registry: app.stores.registry
    }

    ToastOverlay { toasts: app.stores.toasts }
}
