import QtQuick
import Pelmora
import ConfigTest

// The layout page with the vehicle reporting code 42.
Item {
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        loader.active = true
        ConfigWorld.param("AIRFRAME", 42)
    }
    Loader {
        id: loader
        active: false
        x: 40
        y: 20
        width: 858
        sourceComponent: LayoutSettingView { stores: ConfigWorld.stores }
    }
}
