import QtQuick
import Pelmora
import ConfigTest

// The layout page at code 42 with "机型确认" open for code 83.
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        loader.active = true
        ConfigWorld.param("AIRFRAME", 42)
    }
    Timer { running: true; interval: 200; onTriggered: loader.item.pick(loader.item.layouts[6]) }
    Loader {
        id: loader
        active: false
        x: 40
        y: 20
        width: 858
        sourceComponent: LayoutSettingView { stores: ConfigWorld.stores }
    }
}
