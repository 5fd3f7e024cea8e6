import QtQuick
import Pelmora

// The QR dialog (expired), the exam observation panel and the heading panel.
Rectangle {
    color: "#3d5a40"
    QtObject {
        id: auth
        property bool isOpen: true
        property bool loading: false
        property bool expired: true
        property string qrImage: ""
        function open() {}
        function refresh() {}
        function close() {}
    }
    QtObject {
        id: exam
        property string stage: "自旋"
        property var stats: ({ "rotation": "362°", "angleSpeed": "36°/s", "hOffset": "0.8 m" })
    }
    Item {
        x: 0; y: 0; width: 640; height: 900
        QrModal { auth: auth; bus: TestWorld.bus }
    }
    FlankPanel { x: 680; y: 40; examProgress: exam }
    YawPanel { x: 960; y: 40; routeName: "GcsEmergencyReturnTrain"; attitude: ({ "yaw": -90.04 }) }
}
