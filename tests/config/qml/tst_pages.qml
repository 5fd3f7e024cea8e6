import QtQuick
import QtTest
import Pelmora
import ConfigTest

// The settings pages over the fake link: loading, guard and confirmation, switch and packed actions.
Item {
    id: root
    width: 940
    height: 1000

    Component { id: tuningComponent; ParamSettingView { stores: ConfigWorld.stores } }
    Component { id: mechanismComponent; MechanismSettingView { stores: ConfigWorld.stores } }
    Component { id: flightComponent; FlightSettingView { width: 360; stores: ConfigWorld.stores } }
    Component { id: batteryComponent; BatterySettingView { width: 360; stores: ConfigWorld.stores } }

    readonly property var tuning: [
        ["MC_RP_ANG_KP", 450], ["MC_RSPD_KP", 90], ["MC_PSPD_KP", 90], ["MC_RSPD_KD", 6], ["MC_PSPD_KD", 6],
        ["TILT_ANG_MAX", 30], ["MC_YAW_ANG_KP", 400], ["MC_YSPD_KP", 150], ["MC_YSPD_KD", 3],
        ["IMU_GFLT_TYPE", 2], ["IMU_AFLT_TYPE", 1], ["MC_MIN_THR", 0.1], ["MC_PXY_KP", 60], ["MC_VXY_KP", 120],
        ["MC_VXY_KI", 4], ["MC_VXY_KD", 2], ["MC_VZ_KP", 400], ["MC_AZ_KP", 10], ["MC_AZ_KI", 8],
        ["MC_JERKXY_MAX", 12], ["WIND_COMP_KP", 0.5], ["LADRC_EN", 0]]

    TestCase {
        name: "Pages"
        when: windowShown

        function init() {
            ConfigWorld.dropLink()
            ConfigWorld.clearToasts()
        }
        function link(state) {
            ConfigWorld.connectDrone(state || "MAV_STATE_STANDBY")
            ConfigWorld.clearSent()
        }
        function cacheTuning() {
            for (const [id, value] of root.tuning)
                ConfigWorld.param(id, value, id === "MC_MIN_THR" || id === "WIND_COMP_KP" ? "MAV_PARAM_TYPE_REAL32" : "MAV_PARAM_TYPE_UINT16")
            ConfigWorld.clearSent()
        }
        function confirmDialog() {
            return findChild(root.Window.window.contentItem.parent, "paramConfirm")
        }

        function test_tuningFromAFullCacheSendsNothing() {
            link()
            cacheTuning()
            const view = createTemporaryObject(tuningComponent, root)
            compare(ConfigWorld.sent().length, 0)
            compare(findChild(findChild(view, "row_MC_VZ_KP"), "slider").value, 400)
            compare(findChild(findChild(view, "row_MC_RP_ANG_KP"), "sliderValue").text, "450")
            compare(findChild(findChild(view, "row_TILT_ANG_MAX"), "sliderValue").text, "30°")
            compare(findChild(findChild(view, "row_MC_MIN_THR"), "optionButtons").selectedIndex, 1)
        }

        function test_armedTuningChangeIsRefused() {
            link("MAV_STATE_ACTIVE")
            cacheTuning()
            const view = createTemporaryObject(tuningComponent, root)
            const slider = findChild(findChild(view, "row_MC_RP_ANG_KP"), "slider")
            mouseClick(slider, slider.width * 0.5, slider.height / 2)
            compare(ConfigWorld.toasts, ["warning:无人机未上锁"])
            const dialog = findChild(view, "paramConfirm")
            verify(!dialog.opened)
            compare(ConfigWorld.writes().length, 0)
        }

        function test_tuningConfirmation_data() {
            return [
                { tag: "confirmed", button: "confirmOk", writes: 1 },
                { tag: "cancelled", button: "confirmCancel", writes: 0 }
            ]
        }
        function test_tuningConfirmation(data) {
            link()
            cacheTuning()
            const view = createTemporaryObject(tuningComponent, root)
            const threshold = findChild(view, "row_MC_MIN_THR")
            mouseClick(findChild(threshold, "option_快速"))
            const dialog = findChild(view, "paramConfirm")
            tryVerify(function () { return dialog.opened })
            compare(findChild(dialog.contentItem, "confirmText").text, "设置电机解锁阈值为20%")
            mouseClick(findChild(dialog.contentItem, data.button))
            tryVerify(function () { return !dialog.visible })
            const writes = ConfigWorld.writes()
            compare(writes.length, data.writes)
            if (data.writes) {
                compare(writes[0].id, "MC_MIN_THR")
                compare(writes[0].value, 0.2)
                compare(writes[0].code, 9)
            }
            compare(findChild(threshold, "optionButtons").selectedIndex, 1) // until the read-back
        }

        function test_landingSpeedEnteredAboveTheLimit() {
            link()
            ConfigWorld.param("AUTO_VELV_LND", 0.4, "MAV_PARAM_TYPE_REAL32")
            ConfigWorld.clearSent()
            const view = createTemporaryObject(mechanismComponent, root)
            const field = findChild(findChild(view, "row_AUTO_VELV_LND"), "numberField")
            compare(field.input.text, "0.4 m/s")
            field.input.forceActiveFocus()
            field.input.selectAll()
            keyClick("0"); keyClick("."); keyClick("8")
            view.forceActiveFocus()
            const writes = ConfigWorld.writes()
            compare(writes.length, 1)
            compare(writes[0].id, "AUTO_VELV_LND")
            compare(writes[0].value, 0.6)
            compare(writes[0].code, 9)
        }

        function test_groundStationPagesWaitForADrone_data() {
            return [
                { tag: "flight", component: flightComponent, id: "RTL_ALT_M", row: "row_RTL_ALT_M" },
                { tag: "battery", component: batteryComponent, id: "VOLT1_LOW_VAL", row: "row_VOLT1_LOW_VAL" }
            ]
        }
        function test_groundStationPagesWaitForADrone(data) {
            const view = createTemporaryObject(data.component, root)
            verify(findChild(view, "noDrone").visible)
            compare(ConfigWorld.toasts, [])
            ConfigWorld.connectDrone("MAV_STATE_ACTIVE")
            verify(!findChild(view, "noDrone").visible)
            ConfigWorld.param(data.id, 33, "MAV_PARAM_TYPE_REAL32")
            compare(findChild(findChild(view, data.row), "numberField").input.text.split(" ")[0], "33")
            ConfigWorld.dropLink()
            verify(findChild(view, "noDrone").visible)
        }

        function test_linkLossSwitch() {
            link("MAV_STATE_ACTIVE")
            ConfigWorld.param("GCS_DISCONT_DT", 0)
            ConfigWorld.clearSent()
            const view = createTemporaryObject(flightComponent, root)
            const time = findChild(view, "row_GCS_DISCONT_DT")
            compare(time, null)
            const buttons = findChild(view, "switchButtons")
            compare(buttons.selectedIndex, 0)
            mouseClick(findChild(buttons, "option_开启"))
            compare(JSON.stringify(ConfigWorld.writes()), JSON.stringify([{ "code": 3, "id": "GCS_DISCONT_DT", "value": 3 }]))
            compare(findChild(view, "row_GCS_DISCONT_DT"), null)
            ConfigWorld.param("GCS_DISCONT_DT", 3)
            verify(findChild(view, "row_GCS_DISCONT_DT") !== null)
            verify(findChild(view, "row_GCS_DISC_CRUISE") !== null)
            compare(buttons.selectedIndex, 1)
            waitForRendering(view)
            ConfigWorld.clearSent()
            mouseClick(findChild(buttons, "option_关闭"))
            compare(JSON.stringify(ConfigWorld.writes()), JSON.stringify([{ "code": 3, "id": "GCS_DISCONT_DT", "value": 0 }]))
        }

        function test_failsafeActions_data() {
            return [
                { tag: "level 1 lands", packed: 0x21, level: 1, action: 4, written: 0x24 },
                { tag: "level 2 stops", packed: 0x21, level: 2, action: 5, written: 0x51 },
                { tag: "high bits dropped", packed: 0x121, level: 1, action: 0, written: 0x20 }
            ]
        }
        function test_failsafeActions(data) {
            link("MAV_STATE_ACTIVE")
            ConfigWorld.param("FS_CONF_A", data.packed, "MAV_PARAM_TYPE_UINT32")
            ConfigWorld.clearSent()
            const view = createTemporaryObject(batteryComponent, root)
            compare(findChild(view, "actionList1").displayText, "悬停")
            compare(findChild(view, "actionList2").displayText, "返航")
            findChild(view, "actionList" + data.level).activated(data.action)
            compare(JSON.stringify(ConfigWorld.writes()), JSON.stringify([{ "code": 5, "id": "FS_CONF_A", "value": data.written }]))
        }
    }
}
