import QtQuick
import Pelmora

// The root screen: the drawn frame with the map over the whole window, "interlayer" above it,
// the left column, the default view and the "RightSide" area, then the toast messages.
Item {
    id: app
    objectName: "app"

    // The left column is unfolded at start and folds on "show-main-side" false.
    property bool sideUnfolded: true

    BusHandler {
        event: "show-main-side"
        handler: function (show) { app.sideUnfolded = show === undefined ? true : !!show }
    }

    MainFrame {
        id: frame
        objectName: "mainFrame"
        anchors.fill: parent
        sideUnfolded: app.sideUnfolded
        mapLayer: Loader {
            objectName: "mapArea"
            anchors.fill: parent
            source: Router.componentUrl("MapArea")
        }
        toolColumn: Loader { source: Router.componentUrl("MapToolbar") }
    }

    ToastOverlay {}
}
