import QtQuick
import Pelmora

// The map over the whole window: the one map view, publishing itself in the registry as "map"
// once its base tiles have loaded. Text on it cannot be selected.
Item {
    id: area
    required property MapServices mapServices
    required property NamedObjectRegistry registry
    readonly property alias map: mapView

    MapView {
        id: mapView
        objectName: "map"
        anchors.fill: parent
        services: area.mapServices
        registry: area.registry
        // Screens draw bars over the map's top (the countdown bar ends 70 below it).
        infoWindowTop: 80
    }
}
