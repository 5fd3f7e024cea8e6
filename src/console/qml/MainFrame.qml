import QtQuick
import Pelmora
import QtQuick.Shapes
import "FrameGeometry.js" as Geometry

// The drawn main window: outline with cut corners and a stepped top edge, the title band (the
// window's drag region), brand, window buttons, and inside the content area the screen layout:
// map, "interlayer", left column (side menu, tool column, dashboard), default view, the
// right-hand area "RightSide" and the framed modals.
Item {
    id: frame

    required property Stores stores
    readonly property Router router: stores.router
    // Whether the left column is unfolded ("show-main-side").
    property bool sideUnfolded: true
    // The map and the map/drawing tools are placed here by the root screen.
    property alias mapLayer: mapSlot.data
    property alias toolColumn: toolColumn.data
    // Screens of the two areas, each asked for in one binding (see ScreenLoader): a screen is built
    // once per visit of its route; a section panel stays while its own routes change.
    readonly property var defaultViewRequest: ({ "screen": router.screenUrl(router.defaultView), "visit": router.visit })
    readonly property var rightSideRequest: router.rightPanel !== ""
                                            ? { "screen": router.componentUrl(router.rightPanel), "visit": "panel " + router.rightPanel }
                                            : { "screen": router.screenUrl(router.rightView), "visit": router.visit }

    readonly property alias interlayer: interlayer
    readonly property alias contentArea: content
    // Asked of the window at start and on every change of its state.
    property bool maximized: stores.windowOps.maximized

    // Outline geometry: the element fills the client area less 3 on every side; the outline is
    // inset 8 more.
    readonly property real elementWidth: width - 6
    readonly property real elementHeight: height - 6
    readonly property real outlineWidth: elementWidth - 16
    readonly property real outlineHeight: elementHeight - 16
    readonly property real loweredTopLength: Geometry.loweredTopLength(outlineWidth)
    readonly property real raisedBandLength: Geometry.raisedBandLength(outlineWidth)

    // Application background: opaque while maximised (fading in over 1 s), transparent otherwise.
    Rectangle {
        objectName: "appBackground"
        readonly property bool opaque: frame.maximized
        anchors.fill: parent
        color: Theme.background
        opacity: frame.maximized ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: frame.maximized ? 1000 : 0 } }
    }

    Item {
        id: element
        x: 3
        y: 3
        width: frame.elementWidth
        height: frame.elementHeight

        // Corner pieces behind the outline.
        Repeater {
            model: 2
            Shape {
                required property int index
                width: 100
                height: 200
                x: index === 0 ? 0 : element.width - 100
                y: index === 0 ? 0 : element.height - 200
                rotation: index === 0 ? 0 : 180
                opacity: 0.6
                ShapePath {
                    fillColor: Theme.outline
                    strokeColor: "transparent"
                    PathPolyline { path: Geometry.cornerPiece() }
                }
            }
        }

        // Soft black shadow, window fill and outline edge.
        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: "transparent"
                strokeColor: Qt.rgba(0, 0, 0, 0.6)
                strokeWidth: 6
                joinStyle: ShapePath.RoundJoin
                PathPolyline { path: Geometry.outline(8, 9, frame.outlineWidth, frame.outlineHeight) }
            }
            ShapePath {
                fillColor: Theme.background
                strokeColor: "transparent"
                PathPolyline { path: Geometry.outline(8, 8, frame.outlineWidth, frame.outlineHeight) }
            }
        }

        // The content area: views start 60 below its top and are clipped to it.
        Item {
            id: content
            objectName: "contentArea"
            x: 8
            y: 8 + 60
            width: frame.outlineWidth
            height: frame.outlineHeight - 60
            clip: true

            Item {
                id: mapSlot
                objectName: "mapSlot"
                anchors.fill: parent
            }
            Item {
                id: interlayer
                objectName: "interlayer"
                anchors.fill: parent
            }
            LeftColumn {
                id: leftColumn
                stores: frame.stores
                unfolded: frame.sideUnfolded
                tools: toolColumn
            }
            Column {
                id: toolColumn
                objectName: "toolColumn"
                parent: leftColumn.toolHolder
                spacing: 10
            }
            ScreenLoader {
                id: defaultView
                objectName: "defaultView"
                anchors.fill: parent
                stores: frame.stores
                request: frame.defaultViewRequest
            }
            RightSideArea {
                objectName: "RightSide"
                anchors.fill: parent
                stores: frame.stores
                request: frame.rightSideRequest
            }
            // Framed modals are placed here while shown, above everything in the content area.
            Item {
                id: modalHost
                objectName: "modalHost"
                anchors.fill: parent
                z: 100
            }
            QrModal {
                auth: frame.stores.auth
                bus: frame.stores.bus
            }
        }

        // The views are clipped to a rectangle: cover its bottom corners outside the outline's cuts.
        Shape {
            anchors.fill: parent
            ShapePath {
                id: corners
                fillColor: Theme.background
                strokeColor: "transparent"
                readonly property real b: 8 + frame.outlineHeight
                readonly property real r: 8 + frame.outlineWidth
                PathPolyline {
                    path: [Qt.point(8, corners.b - Geometry.CUT), Qt.point(8 + Geometry.CUT, corners.b), Qt.point(8, corners.b),
                           Qt.point(8, corners.b - Geometry.CUT)]
                }
                PathMove { x: corners.r; y: corners.b - Geometry.CUT }
                PathLine { x: corners.r; y: corners.b }
                PathLine { x: corners.r - Geometry.CUT; y: corners.b }
                PathLine { x: corners.r; y: corners.b - Geometry.CUT }
            }
        }
        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: "transparent"
                strokeColor: Theme.outline
                strokeWidth: 4
                joinStyle: ShapePath.RoundJoin
                PathPolyline { path: Geometry.outline(8, 8, frame.outlineWidth, frame.outlineHeight) }
            }
        }

        // Title band with its drop shadow; the window's drag region.
        Rectangle {
            x: 8
            y: 8 + 70
            width: frame.outlineWidth
            height: 8
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.45) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Shape {
            id: band
            objectName: "titleBand"
            anchors.fill: parent
            ShapePath {
                fillColor: Theme.plate
                strokeColor: Theme.card
                strokeWidth: 2
                joinStyle: ShapePath.RoundJoin
                PathPolyline { path: Geometry.band(8, 8, frame.outlineWidth) }
            }
        }
        MouseArea {
            objectName: "dragRegion"
            x: 8
            y: 8
            width: frame.outlineWidth
            height: 60
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            // The system move starts once the pressed pointer has moved: started on the press it
            // would take the pointer grab from the window, and window managers then swallow the
            // second click of a double click.
            property point pressedAt
            onPressed: function (mouse) { pressedAt = Qt.point(mouse.x, mouse.y) }
            onPositionChanged: function (mouse) {
                if ((mouse.buttons & Qt.LeftButton)
                        && Math.max(Math.abs(mouse.x - pressedAt.x), Math.abs(mouse.y - pressedAt.y)) >= Qt.styleHints.startDragDistance)
                    frame.stores.windowOps.startDragging()
            }
            onDoubleClicked: function (mouse) {
                if (mouse.button === Qt.LeftButton)
                    frame.stores.windowOps.toggleMaximize()
            }
        }

        // Brand.
        Row {
            x: 20
            y: 10
            height: 66
            spacing: 10
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/assets/logo.svg"
                sourceSize.height: 100
                height: 50
                fillMode: Image.PreserveAspectFit
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: "培训地面站"
                color: Theme.highlight
                font.family: Theme.fontFamily
                font.pixelSize: 28
            }
        }

        WindowButtons {
            windowOps: frame.stores.windowOps
            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 14
        }
    }

    Component.onCompleted: ConsoleLayers.modalHost = modalHost
    Component.onDestruction: if (ConsoleLayers.modalHost === modalHost) ConsoleLayers.modalHost = null
}
