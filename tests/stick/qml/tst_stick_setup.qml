import QtQuick
import QtTest
import Pelmora
import StickTest

// The calibration screen over a virtual joystick: live raw axes, the capture buttons in order,
// axis assignment, reverse and sliders reaching the profile, the stick mode, saving, and the
// keyboard hint without a device.
Item {
    id: root
    width: 1600
    height: 1000

    Component { id: viewComponent; StickSetupView { input: StickWorld.input } }

    TestCase {
        name: "StickSetup"
        when: windowShown

        function init() { StickWorld.reset() }
        function open() { return createTemporaryObject(viewComponent, root) }
        function click(view, name) {
            const item = findChild(view, name)
            verify(item && item.visible && item.enabled, name)
            waitForItemPolished(item.parent) // buttons shown a moment ago are laid out first
            mouseClick(item)
        }

        function test_rawAxesLive() {
            StickWorld.plug(5)
            const view = open()
            compare(findChild(view, "deviceLine").text, "遥控器：Trainer TX（1209:4f54）")
            verify(findChild(view, "notCalibrated").visible)
            StickWorld.move([32767, -16384, 0, 0, 0])
            compare(findChild(findChild(view, "rawAxis0"), "bar").value, 32767 / 32768)
            compare(findChild(findChild(view, "rawAxis1"), "bar").value, -0.5)
            verify(findChild(view, "rawAxis4"))
            StickWorld.unplug()
            verify(!findChild(view, "rawAxis0"))
            compare(findChild(view, "deviceLine").text, StickWorld.input.hint)
        }

        function test_captureInOrder() {
            StickWorld.plug(4)
            const view = open()
            verify(!findChild(view, "takeCentre").visible)
            mouseClick(findChild(findChild(view, "assignment0"), "oneSided")) // a throttle that stays where left
            click(view, "startCapture")
            verify(StickWorld.input.capturing)
            verify(!findChild(view, "startCapture").visible)
            verify(findChild(findChild(view, "rawAxis0"), "travel").visible)
            StickWorld.move([-32768, -32768, -32768, -32768])
            StickWorld.move([32767, 32767, 32767, 32767])
            compare(findChild(findChild(view, "rawAxis2"), "travel").text, "行程 100%")
            StickWorld.move([0, 0, -32768, 0])
            click(view, "takeCentre")
            verify(StickWorld.input.centreTaken)
            verify(findChild(view, "finishCapture").primary)
            click(view, "finishCapture")
            verify(!StickWorld.input.capturing)
            verify(StickWorld.input.calibrated)
            verify(!findChild(view, "notCalibrated").visible)
            compare(StickWorld.input.throttle, 0) // left stick down in "美国手"
            StickWorld.move([0, 0, 32767, 0])
            compare(StickWorld.input.throttle, 1)
            compare(findChild(findChild(view, "assignment0"), "output").value, 1)
        }

        function test_editingTheSticks() {
            StickWorld.plug(6)
            const view = open()
            const row = findChild(view, "assignment3") // right horizontal
            compare(findChild(row, "channel").text, "横滚")
            mouseClick(findChild(findChild(row, "axisChoice"), "option_6"))
            compare(StickWorld.input.assignments[3].axis, 5)
            mouseClick(findChild(findChild(row, "axisChoice"), "option_无"))
            compare(StickWorld.input.assignments[3].axis, -1)
            mouseClick(findChild(row, "reverse"))
            verify(StickWorld.input.assignments[3].reverse)
            mouseClick(findChild(row, "reverse"))
            verify(!StickWorld.input.assignments[3].reverse)
            const slider = findChild(findChild(row, "deadband"), "slider")
            mouseClick(slider, slider.width - 2, slider.height / 2)
            compare(StickWorld.input.assignments[3].deadband, 0.5)
            const expo = findChild(findChild(row, "expo"), "slider")
            mouseClick(expo, expo.width / 2, expo.height / 2)
            fuzzyCompare(StickWorld.input.assignments[3].expo, 0.5, 0.05)
        }

        function test_modeAndSave() {
            StickWorld.plug(4)
            const view = open()
            compare(findChild(findChild(view, "assignment0"), "channel").text, "油门")
            mouseClick(findChild(findChild(view, "stickMode"), "option_日本手"))
            compare(StickWorld.input.mode, 1)
            compare(findChild(findChild(view, "assignment0"), "channel").text, "俯仰")
            compare(findChild(findChild(view, "assignment2"), "channel").text, "油门")
            compare(StickWorld.saved(), undefined)
            click(view, "save")
            compare(findChild(view, "saveNote").text, "已保存")
            compare(StickWorld.saved().mode, 1)
            StickWorld.unplug()
            StickWorld.plug(4)
            compare(StickWorld.input.mode, 1) // read back by the device's ids
            compare(findChild(view, "saveNote").text, "")
        }

        function test_keyboardWithoutDevice() {
            const view = open()
            compare(findChild(view, "deviceLine").text,
                    "未检测到遥控器，使用键盘：W/S 升降，A/D 转向，方向键 前后左右（按住 Shift 打满）")
            verify(!findChild(view, "startCapture").enabled)
            verify(!findChild(view, "save").enabled)
            view.forceActiveFocus()
            keyPress(Qt.Key_W)
            fuzzyCompare(StickWorld.input.throttle, 0.8, 1e-9)
            keyRelease(Qt.Key_W)
            compare(StickWorld.input.throttle, 0.5)
            keyPress(Qt.Key_Right)
            view.focus = false
            compare(StickWorld.input.roll, 0) // focus gone: the held key is let go
        }
    }
}
