import QtQuick
import Pelmora
import ConfigTest

// The RC page with sticks off centre and switches 5, 6 set; with the argument "dialog" the
// calibration dialog is open, "japan" switches the stick mode, "failed" shows the dialog after a
// "结束校准" sent with the link down.
Item {
    id: scene
    width: 940
    height: 800
    readonly property var args: Qt.application.arguments
    Component.onCompleted: {
        ConfigWorld.connectDrone()
        ConfigWorld.telemetry(65, { "Chan1Raw": 1500, "Chan2Raw": 1250, "Chan3Raw": 1000, "Chan4Raw": 1800,
            "Chan5Raw": 1500, "Chan6Raw": 1900, "Chan7Raw": 1100, "Chan8Raw": 1000 })
        ConsoleLayers.modalHost = scene
        loader.active = true
        if (args.indexOf("japan") >= 0)
            loader.item.mode = 1
    }
    Timer {
        running: scene.args.indexOf("dialog") >= 0 || scene.args.indexOf("failed") >= 0
        interval: 200
        onTriggered: {
            ConfigWorld.stores.bus.emit("showModal@rcCalibration", true)
            if (scene.args.indexOf("failed") < 0)
                return
            const dialog = Array.from(loader.item.data).find(o => o.objectName === "rcDialog")
            dialog.params.calibrateRc(true)
            ConfigWorld.dropLink()
            dialog.params.calibrateRc(false)
        }
    }
    Loader {
        id: loader
        active: false
        width: 900
        sourceComponent: RcSettingView { stores: ConfigWorld.stores }
    }
}
