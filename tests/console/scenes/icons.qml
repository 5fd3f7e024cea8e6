import QtQuick
import Pelmora

// Every icon of the set with its name, and the pictures.
Rectangle {
    color: "#0a193a"
    readonly property var names: ["scan", "fn", "setting", "book", "panel", "block", "arrow", "bg-arrow", "cross",
        "char8", "air-route", "flag", "playback", "uav", "battery", "install-setting", "params", "mechanism", "motor",
        "rc", "drone", "chevron-up", "refresh", "unlink", "unlock", "lock", "time", "stability", "throttle",
        "satellite", "home", "stopwatch", "enter-center", "heading", "rotate360", "angle-speed", "offset-h",
        "offset-v", "tangent-angle", "tangent-speed", "stage", "speaker", "mistake", "turn-back", "log-out", "handle",
        "icon-zoom-in", "icon-zoom-out", "icon-arrow-north", "icon-positioning", "icon-visual", "icon-add-point",
        "icon-compass", "icon-waypoint"]
    Grid {
        x: 20; y: 20; columns: 9; spacing: 14
        Repeater {
            model: names
            Column {
                required property string modelData
                width: 120; spacing: 4
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: parent.modelData; size: 40 }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: parent.modelData; color: "#9fc4ee"; font.pixelSize: 11 }
            }
        }
    }
    Row {
        x: 20; y: 760; spacing: 30
        Repeater {
            model: ["logo", "yaw", "pitch", "roll"]
            Image { required property string modelData; source: "qrc:/assets/" + modelData + ".svg"; width: 100; height: 100; sourceSize: Qt.size(200, 200) }
        }
        Image { source: "qrc:/images/avatar.jpg"; width: 100; height: 100 }
        Image { source: "qrc:/images/Q9RX.png"; width: 180; height: 105 }
    }
}
