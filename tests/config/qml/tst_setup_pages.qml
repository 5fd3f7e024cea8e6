import QtQuick
import QtTest
import Pelmora
import ConfigTest

// The layout, motor, installation and RC pages over the fake link: tile marking and "机型确认",
// the motor test with its propellers check and lock-out, direction confirmations, the compass
// dialog by stage, the RC dialog's steps and calibration failures.
Item {
    id: root
    width: 940
    height: 1000

    Component { id: layoutComponent; LayoutSettingView { stores: ConfigWorld.stores } }
    Component { id: motorComponent; MotorSettingView { stores: ConfigWorld.stores } }
    Component { id: installComponent; InstallSettingView { stores: ConfigWorld.stores } }
    Component { id: rcComponent; RcSettingView { stores: ConfigWorld.stores } }

    TestCase {
        name: "SetupPages"
        when: windowShown

        function init() {
            ConfigWorld.dropLink()
            ConfigWorld.advance(3001) // earlier toasts expire, so a repeated warning shows again
            ConfigWorld.clearToasts()
            ConsoleLayers.modalHost = root
        }
        function link(state) {
            ConfigWorld.connectDrone(state || "MAV_STATE_STANDBY")
            ConfigWorld.clearSent()
        }
        function commands() {
            return ConfigWorld.sent().filter(f => f.type === 76).map(f => f.payload)
        }
        // The shown content of a page's modal dialog (null while hidden).
        function modal(view, name) {
            const m = findChild(view, name)
            return m && m.visible ? m.dialogItem : null
        }
        function reads() {
            return ConfigWorld.sent().filter(f => f.type === 20).map(f => f.payload.ParamId)
        }

        function test_layoutMarksTheReportedCode_data() {
            return [
                { tag: "42", code: 42, active: ["tile_42"] },
                { tag: "0", code: 0, active: [] },
                { tag: "outside the table", code: 99, active: [] }
            ]
        }
        function test_layoutMarksTheReportedCode(data) {
            link()
            ConfigWorld.param("AIRFRAME", 55)
            ConfigWorld.clearSent()
            const view = createTemporaryObject(layoutComponent, root)
            compare(reads(), ["AIRFRAME"]) // a request even with a cached value
            compare(view.selectedCode, 0)
            ConfigWorld.param("AIRFRAME", data.code)
            const active = view.layouts.map(l => findChild(view, "tile_" + l.value)).filter(t => t.active).map(t => t.objectName)
            compare(active, data.active)
        }

        function test_layoutConfirmation_data() {
            return [
                { tag: "confirmed", button: "confirmOk", writes: 1 },
                { tag: "cancelled", button: "confirmCancel", writes: 0 },
                { tag: "closed", button: "confirmClose", writes: 0 }
            ]
        }
        function test_layoutConfirmation(data) {
            link()
            const view = createTemporaryObject(layoutComponent, root)
            ConfigWorld.param("AIRFRAME", 42)
            ConfigWorld.clearSent()
            mouseClick(findChild(view, "tile_42")) // the active tile: nothing
            const dialog = findChild(view, "layoutConfirm")
            verify(!dialog.opened)
            mouseClick(findChild(view, "tile_83"))
            tryVerify(function () { return dialog.opened })
            compare(findChild(dialog.contentItem, "confirmTitle").text, "机型确认")
            verify(String(findChild(dialog.contentItem, "confirmDiagram").source).endsWith("diagram_4轴8桨偶（同侧正反桨）.svg"))
            mouseClick(findChild(dialog.contentItem, data.button))
            tryVerify(function () { return !dialog.visible })
            const writes = ConfigWorld.writes()
            compare(writes.length, data.writes)
            if (data.writes) {
                compare(writes[0].id, "AIRFRAME")
                compare(writes[0].value, 83)
                compare(writes[0].code, 3) // the cached UINT16
                compare(reads(), ["AIRFRAME"])
            }
        }

        function test_layoutArmedRefuses() {
            link("MAV_STATE_ACTIVE")
            const view = createTemporaryObject(layoutComponent, root)
            ConfigWorld.param("AIRFRAME", 42)
            mouseClick(findChild(view, "tile_83"))
            verify(!findChild(view, "layoutConfirm").opened)
            compare(ConfigWorld.toasts, ["warning:无人机未上锁"])
        }

        function test_motorRows() {
            link()
            const view = createTemporaryObject(motorComponent, root)
            compare(findChild(findChild(view, "motorRow1"), "value").text, "N/A")
            ConfigWorld.telemetry(36, { "Servo1Raw": 1500, "Servo5Raw": 0 })
            const row1 = findChild(view, "motorRow1")
            compare(findChild(row1, "value").text, "1500")
            const bar = findChild(row1, "bar")
            compare(findChild(bar, "fill").width, bar.width / 2)
            compare(findChild(findChild(view, "motorRow5"), "value").text, "N/A")
            compare(findChild(findChild(findChild(view, "motorRow5"), "bar"), "fill").width, 0)
        }

        function test_motorTestGuard_data() {
            return [
                { tag: "standby", state: "MAV_STATE_STANDBY", asked: true, toasts: [] },
                { tag: "armed", state: "MAV_STATE_ACTIVE", asked: false, toasts: ["warning:无人机未上锁"] }
            ]
        }
        function test_motorTestGuard(data) {
            link(data.state)
            const view = createTemporaryObject(motorComponent, root)
            mouseClick(findChild(findChild(view, "motorRow5"), "testButton"))
            const confirm = findChild(view, "propellersConfirm")
            compare(confirm.visible, data.asked)
            compare(commands().length, 0)
            compare(ConfigWorld.toasts, data.toasts)
        }

        // The first "检测" asks that the propellers are off; "确认" runs the test, every "检测" is
        // disabled while it runs, and the next one goes ahead without asking.
        function test_motorTestConfirmedThenLockedOut() {
            link()
            const view = createTemporaryObject(motorComponent, root)
            const button5 = findChild(findChild(view, "motorRow5"), "testButton")
            const button2 = findChild(findChild(view, "motorRow2"), "testButton")
            mouseClick(button5)
            const confirm = findChild(view, "propellersConfirm")
            tryVerify(function () { return confirm.opened })
            compare(findChild(confirm.contentItem, "propellersNote").text, "确认后M5将以20%油门转动3秒")
            mouseClick(findChild(confirm.contentItem, "confirmOk"))
            tryVerify(function () { return !confirm.visible })
            let sent = commands()
            compare(sent.length, 1)
            compare(sent[0].Command, 209)
            compare(sent[0].Param1, 5)
            compare(sent[0].Param3, 20)
            compare(sent[0].Param4, 3)
            verify(!button5.enabled)
            verify(!button2.enabled)
            mouseClick(button2)
            compare(commands().length, 1)
            for (let i = 0; i < 6; ++i) { // the vehicle keeps reporting standby while the test runs out
                ConfigWorld.advance(500)
                ConfigWorld.telemetry(0, { "CustomMode": 3 + i % 2, "SystemStatus": "MAV_STATE_STANDBY" })
            }
            verify(button2.enabled)
            mouseClick(button2)
            verify(!confirm.visible)
            sent = commands()
            compare(sent.length, 2)
            compare(sent[1].Param1, 2)
        }

        function test_motorTestCancelledSendsNothing() {
            link()
            const view = createTemporaryObject(motorComponent, root)
            mouseClick(findChild(findChild(view, "motorRow1"), "testButton"))
            const confirm = findChild(view, "propellersConfirm")
            tryVerify(function () { return confirm.opened })
            mouseClick(findChild(confirm.contentItem, "confirmCancel"))
            tryVerify(function () { return !confirm.visible })
            compare(commands().length, 0)
            mouseClick(findChild(findChild(view, "motorRow1"), "testButton"))
            tryVerify(function () { return confirm.opened }) // still not confirmed: asks again
            confirm.close()
        }

        function test_directionConfirmation_data() {
            return [
                { tag: "imu standby", id: "IMU_ATT_YOFF0", option: "option_水平向右", dialog: "imuConfirm", state: "MAV_STATE_STANDBY", value: 90, writes: 1 },
                { tag: "rtk standby", id: "RTK_H_COMP", option: "option_左后", dialog: "rtkConfirm", state: "MAV_STATE_STANDBY", value: 45, writes: 1 },
                { tag: "imu armed", id: "IMU_ATT_YOFF0", option: "option_水平向右", dialog: "imuConfirm", state: "MAV_STATE_ACTIVE", value: 90, writes: 0 }
            ]
        }
        function test_directionConfirmation(data) {
            link(data.state)
            const view = createTemporaryObject(installComponent, root)
            ConfigWorld.clearSent()
            mouseClick(findChild(view, data.option))
            const dialog = findChild(view, data.dialog)
            tryVerify(function () { return dialog.opened })
            mouseClick(findChild(dialog.contentItem, "confirmOk"))
            tryVerify(function () { return !dialog.visible })
            const writes = ConfigWorld.writes()
            compare(writes.length, data.writes)
            if (data.writes) {
                compare(writes[0].id, data.id)
                compare(writes[0].value, data.value)
                compare(writes[0].code, 9)
            } else {
                compare(ConfigWorld.toasts, ["warning:无人机未上锁"])
            }
        }

        function test_compassDialogByStage_data() {
            return [
                { tag: "none", stage: "VK_MAGCALIB_NONE", current: "step0_current", start: true, picture: 0 },
                { tag: "horizontal", stage: "VK_MAGCALIB_XY", current: "step1_current", start: false, picture: 1 },
                { tag: "vertical", stage: "VK_MAGCALIB_XZ", current: "step2_current", start: false, picture: 2 },
                // a result from before the dialog opened: a new run may start
                { tag: "done", stage: "VK_MAGCALIB_DONE", current: "step3_current", start: true, picture: 0 },
                { tag: "failed", stage: "VK_MAGCALIB_FAIL", current: "step4_error", start: true, picture: 0 }
            ]
        }
        function test_compassDialogByStage(data) {
            link("MAV_STATE_CALIBRATING") // the compass dialog opens while calibrating
            const view = createTemporaryObject(installComponent, root)
            mouseClick(findChild(view, "compassButton"))
            ConfigWorld.telemetry(53000, { "MagCalibStage": data.stage })
            const dialog = modal(view, "compassDialog")
            verify(findChild(dialog, "compassClose").visible)
            verify(findChild(dialog, data.current))
            compare(findChild(dialog, "compassStart").visible, data.start)
            verify(String(findChild(dialog, "compassPicture").source).endsWith("compass_calibration" + data.picture + ".svg"))
            ConfigWorld.clearSent()
            if (data.start) {
                findChild(dialog, "compassStart").clicked()
                compare(commands().length, 1)
                compare(commands()[0].Param2, 1)
            }
            findChild(dialog, "compassClose").clicked()
            compare(modal(view, "compassDialog"), null)
        }

        function test_levelDialogRefusedWhileCalibrating() {
            link("MAV_STATE_CALIBRATING")
            const view = createTemporaryObject(installComponent, root)
            mouseClick(findChild(view, "levelButton"))
            compare(modal(view, "levelDialog"), null)
            compare(ConfigWorld.toasts, ["warning:无人机未上锁"])
        }

        function test_rcDialogSteps() {
            link()
            const view = createTemporaryObject(rcComponent, root)
            mouseClick(findChild(view, "rcCalibrate"))
            const dialog = modal(view, "rcDialog")
            ConfigWorld.clearSent()
            findChild(dialog, "rcStart").clicked()
            compare(findChild(dialog, "rcNotice").text, "缓慢推动左右摇杆各方向到最大行程")
            verify(!findChild(dialog, "rcClose").visible)
            findChild(dialog, "rcEnd").clicked()
            compare(commands().map(c => c.Param4), [1, 2])
            compare(findChild(dialog, "rcNotice").text, "请把所有摇杆、拨杆都置于中位，点击确定开始校准")
            findChild(dialog, "rcClose").clicked()
            compare(modal(view, "rcDialog"), null)
        }

        // "结束校准" with the link down: the failure shows, the dialog stays calibrating, and only
        // "仍要关闭" closes it.
        function test_rcFinishFailureKeepsCalibrating() {
            link()
            const view = createTemporaryObject(rcComponent, root)
            mouseClick(findChild(view, "rcCalibrate"))
            let dialog = modal(view, "rcDialog")
            findChild(dialog, "rcStart").clicked()
            verify(!findChild(dialog, "calibrationFailure").visible)
            verify(!findChild(dialog, "rcAbandon").visible)
            ConfigWorld.dropLink()
            findChild(dialog, "rcEnd").clicked()
            compare(findChild(dialog, "rcNotice").text, "缓慢推动左右摇杆各方向到最大行程")
            verify(findChild(dialog, "calibrationFailure").visible)
            compare(findChild(dialog, "calibrationFailure").text, "结束校准指令未送达，无人机可能仍在校准：请保证无人机连接正常")
            verify(!findChild(dialog, "rcClose").visible)
            verify(findChild(dialog, "rcEnd").visible)
            compare(ConfigWorld.toasts, ["warning:请保证无人机连接正常"])
            findChild(dialog, "rcAbandon").clicked()
            compare(modal(view, "rcDialog"), null)
            verify(!findChild(view, "rcDialog").params.rcCalibrating)
        }

        function test_levelFailureShowsInTheDialog() {
            link()
            const view = createTemporaryObject(installComponent, root)
            mouseClick(findChild(view, "levelButton"))
            const dialog = modal(view, "levelDialog")
            ConfigWorld.dropLink()
            findChild(dialog, "levelStart").clicked()
            compare(findChild(dialog, "calibrationFailure").text, "水平校准指令未送达：请保证无人机连接正常")
            findChild(dialog, "levelClose").clicked()
            compare(modal(view, "levelDialog"), null)
        }

        function test_rcSticksFollowTheMode() {
            link()
            const view = createTemporaryObject(rcComponent, root)
            ConfigWorld.telemetry(65, { "Chan1Raw": 2200, "Chan3Raw": 1000, "Chan5Raw": 1333.33, "Chan9Raw": 1500 })
            compare(findChild(view, "rocker_left").v, 1) // "下降"
            compare(findChild(view, "rocker_right").h, 1.2)
            compare(findChild(findChild(view, "channel5"), "switch").selectedIndex, 1)
            compare(findChild(findChild(view, "channel6"), "switch").selectedIndex, -1)
            // A channel without a function highlights none of its empty cells.
            compare(findChild(findChild(view, "channel9"), "switch").selectedIndex, -1)
            mouseClick(findChild(view, "option_日本手"))
            compare(findChild(view, "rocker_left").v, 0)
            compare(findChild(view, "rocker_right").v, 1)
        }
    }
}
