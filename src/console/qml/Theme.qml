pragma Singleton
import QtQuick

// The palette of the framed components, the display font and the icon set.
QtObject {
    id: theme
    readonly property color plate: "#0a193a"
    readonly property color background: "#081025"
    readonly property color edge: "#2590d8"
    readonly property color highlight: "#00ffff"
    readonly property color buttonPlate: "#01417e"
    readonly property color tabPlate: "#2c4c84"
    readonly property color card: "#162949"
    readonly property color outline: "#33648c"
    readonly property color danger: "#ff3737"
    readonly property color text: "#ffffff"

    // The packaged display face; characters it lacks fall back to the system's CJK font. The
    // station registers it at start without copying it; a scene shown without the station (tests)
    // loads it here.
    readonly property string displayFamily: "AR PL KaitiM GB"
    readonly property bool displayRegistered: Qt.fontFamilies().indexOf(displayFamily) >= 0
    readonly property FontLoader displayFont: FontLoader {
        source: theme.displayRegistered ? "" : "qrc:/fonts/gkai00mp.ttf"
    }
    readonly property string fallbackFamily: "WenQuanYi Micro Hei"
    readonly property string fontFamily: displayRegistered ? displayFamily
                                         : displayFont.status === FontLoader.Ready ? displayFont.name : fallbackFamily

    // URL of a named icon of the set ("scan" -> qrc:/assets/icons/scan.svg); empty for no name.
    function icon(name) {
        return name ? "qrc:/assets/icons/" + name + ".svg" : ""
    }
    // URL of a packaged picture by its absolute path ("/images/avatar.jpg").
    function asset(path) {
        return path ? "qrc:" + path : ""
    }
}
