import QtQuick
import Pelmora

// The root screen: the map over the whole window, "interlayer" above it, then the console
// (left column, default view and the "RightSide" area) and the toast messages.
Item {
    id: app
    objectName: "app"

    // The left column is unfolded at start and folds on "show-main-side" false.
    property bool sideUnfolded: true

    BusHandler {
        event: "show-main-side"
        handler: function (show) { app.sideUnfolded = show === undefined ? true : !!show }
    }

    Rectangle {
        anchors.fill: parent
        color: Shell.maximized ? "#060d1a" : "transparent"
    }

    Loader {
        id: mapArea
        objectName: "mapArea"
        anchors.fill: parent
        source: Router.componentUrl("MapArea")
    }

    Item {
        id: interlayer
        objectName: "interlayer"
        anchors.fill: parent
    }

    Loader {
        id: frame
        objectName: "mainFrame"
        anchors.fill: parent
        source: Router.componentUrl("MainFrame")
    }

    // Until the drawn frame takes them over, the screen areas stand here.
    Loader {
        id: defaultView
        objectName: "defaultView"
        visible: frame.status !== Loader.Ready
        anchors.fill: parent
        source: Router.screenUrl(Router.defaultView)
    }

    Loader {
        id: rightSide
        objectName: "RightSide"
        visible: frame.status !== Loader.Ready
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: Router.rightPanel ? Router.panelWidth(Router.rightPanel) : 420
        source: Router.screenUrl(Router.rightPanel || Router.rightView)
    }

    ToastOverlay {}
}
