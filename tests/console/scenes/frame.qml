import QtQuick
import Pelmora

// The window frame with the side menu, dashboard (fed by a flying drone) and a section panel.
Item {
    id: scene
    Component.onCompleted: TestWorld.router.navigate(Qt.application.arguments.indexOf("--settings") >= 0
                                           ? "/gcs-settings/flight-setting" : "/edu/training-record")

    QtObject {
        id: flyingLink
        property var attitude: ({ "yaw": -35.2, "pitch": 8.5, "roll": -12.3 })
        property var position: ({ "lng": 120.1, "lat": 30.2, "height": 32.4, "homeDist": 86.25, "hSpeed": 4.2, "vSpeed": 0.6 })
        property var time: ({ "timestamp": 1765800000000, "boot": 3725000 })
        property var gps: ({ "fixTypeLabel": "经纬高定位", "satellite": 17 })
        property var battery: ({ "voltage": 23.8 })
        property var extra: ({ "throttle": 46 })
        property var home: ({ "lng": 120.1, "lat": 30.2 })
        property real homeAngle: 140
        property string modeName: "定点模式"
        property string sysStatus: "已解锁"
        property bool isConnecting: false
        property bool isConnected: true
        property var webSocket: ({ "droneSn": "Q9RX-0002" })
        function connect(sn) {}
        function disconnect() {}
    }
    QtObject {
        id: drones
        property var list: [
            { "id": 1, "name": "Q9RX 一号", "sn": "Q9RX-0001", "isOnline": false },
            { "id": 2, "name": "Q9RX 二号", "sn": "Q9RX-0002", "isOnline": true },
            { "id": 3, "sn": "Q9RX-0003", "isOnline": true }
        ]
        function loadDrones(message) {}
    }

    MainFrame {
        id: frame
        anchors.fill: parent
        stores: TestWorld.stores
        sideUnfolded: Qt.application.arguments.indexOf("--folded") < 0
        mapLayer: Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#3d5a40" }
                GradientStop { position: 1; color: "#6b7a4f" }
            }
        }
        Component.onCompleted: {
            const column = frame.contentArea.children[2]
            column.dashboard.link = flyingLink
            column.dashboard.droneStore = drones
            column.dashboard.selector.open = Qt.application.arguments.indexOf("--open") >= 0
        }
    }
}
