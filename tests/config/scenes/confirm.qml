import QtQuick
import Pelmora
import ConfigTest

// The tuning page's confirmation dialog for "电机解锁阈值" at 0.2.
Item {
    id: scene
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        loader.active = true
    }
    Timer { running: true; interval: 200; onTriggered: loader.item.propose({ "id": "MC_MIN_THR" }, 0.2) }
    Loader {
        id: loader
        active: false
        x: 40
        y: 20
        width: 858
        sourceComponent: ParamSettingView { stores: ConfigWorld.stores }
    }
}
