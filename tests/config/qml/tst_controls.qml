import QtQuick
import QtTest
import Pelmora

// The generic controls: number field limits, slider release, option buttons.
Item {
    id: root
    width: 600
    height: 400

    Component {
        id: fieldComponent
        ParamNumberField { width: 200; min: 0.2; max: 0.6; step: 0.1; decimals: 1; unit: "m/s" }
    }
    Component {
        id: sliderComponent
        ParamSlider { width: 400; label: "姿态跟随"; from: 200; to: 800; step: 1 }
    }
    Component {
        id: optionsComponent
        OptionButtons { width: 300; options: [{ "value": 0.05, "text": "低速" }, { "value": 0.1, "text": "慢速" }, { "value": 0.15, "text": "中速" }] }
    }
    SignalSpy { id: spy; signalName: "reported" }
    Item { id: elsewhere; width: 10; height: 10; focus: false }

    TestCase {
        name: "Controls"
        when: windowShown

        function make(component, props) {
            const item = createTemporaryObject(component, root, props)
            spy.clear()
            spy.target = item
            return item
        }
        function enter(field, text) {
            field.input.forceActiveFocus()
            field.input.selectAll()
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_numberFieldShowsTheRecordWithItsUnit() {
            const field = make(fieldComponent, { "value": 0.4 })
            compare(field.input.text, "0.4 m/s")
            field.value = undefined
            compare(field.input.text, "")
        }

        function test_leavingClampsToTheNearestLimit_data() {
            return [
                { tag: "above", text: "0.8", reported: 0.6 },
                { tag: "below", text: "0.1", reported: 0.2 },
                { tag: "far below", text: "-5", reported: 0.2 },
                { tag: "inside", text: "0.3", reported: 0.3 },
                { tag: "at the limit", text: "0.6", reported: 0.6 }
            ]
        }
        function test_leavingClampsToTheNearestLimit(data) {
            const field = make(fieldComponent, { "value": 0.4 })
            enter(field, data.text)
            compare(spy.count, 0)
            elsewhere.forceActiveFocus()
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], data.reported)
            compare(field.input.text, "0.4 m/s") // the record until the read-back
        }

        function test_enterReportsOnlyAnEntryInRange_data() {
            return [
                { tag: "inside", text: "0.5", count: 1 },
                { tag: "outside", text: "0.9", count: 0 },
                { tag: "not a number", text: "abc", count: 0 }
            ]
        }
        function test_enterReportsOnlyAnEntryInRange(data) {
            const field = make(fieldComponent, { "value": 0.4 })
            enter(field, data.text)
            keyClick(Qt.Key_Return)
            compare(spy.count, data.count)
            if (data.count)
                compare(spy.signalArguments[0][0], Number(data.text))
            elsewhere.forceActiveFocus()
            // Leaving afterwards reports an entry once; an out-of-range one now as its limit.
            compare(spy.count, data.text === "0.9" ? 1 : data.count)
        }

        function test_leavingWithoutEditingReportsNothing() {
            const field = make(fieldComponent, { "value": 0.4 })
            field.input.forceActiveFocus()
            elsewhere.forceActiveFocus()
            compare(spy.count, 0)
        }

        function test_stepButtonsStopAtTheLimits_data() {
            return [
                { tag: "up", value: 0.4, button: "stepUp", reported: 0.5 },
                { tag: "down", value: 0.4, button: "stepDown", reported: 0.3 },
                { tag: "up at the top", value: 0.6, button: "stepUp", reported: undefined },
                { tag: "down at the bottom", value: 0.2, button: "stepDown", reported: undefined },
                // No value read from this drone: no step and no write.
                { tag: "up without a value", value: undefined, button: "stepUp", reported: undefined },
                { tag: "down without a value", value: undefined, button: "stepDown", reported: undefined }
            ]
        }
        function test_stepButtonsStopAtTheLimits(data) {
            const field = make(fieldComponent, { "value": data.value })
            mouseClick(findChild(field, data.button))
            compare(spy.count, data.reported === undefined ? 0 : 1)
            if (data.reported !== undefined)
                compare(spy.signalArguments[0][0], data.reported)
        }

        function test_noEntryWithoutAValue() {
            const field = make(fieldComponent, { "value": undefined })
            field.input.forceActiveFocus()
            keyClick(Qt.Key_5)
            keyClick(Qt.Key_Return)
            compare(spy.count, 0)
        }

        function test_steppingOneTenth() {
            const field = make(fieldComponent, { "value": 0.5, "min": 0.5, "max": 8 })
            field.value = 1.0
            mouseClick(findChild(field, "stepUp"))
            compare(spy.signalArguments[0][0], 1.1)
        }

        function test_sliderReportsOnRelease() {
            const row = make(sliderComponent, { "value": 450 })
            const slider = row.slider
            mousePress(slider, slider.width / 2, slider.height / 2)
            mouseMove(slider, slider.width * 0.8, slider.height / 2)
            compare(spy.count, 0)
            mouseRelease(slider, slider.width * 0.8, slider.height / 2)
            compare(spy.count, 1)
            verify(spy.signalArguments[0][0] > 600)
            compare(slider.value, 450) // back on the record until the read-back
            row.value = spy.signalArguments[0][0]
            compare(slider.value, row.value)
        }

        function test_clickOnTheTrackReports() {
            const row = make(sliderComponent, { "value": 450 })
            mouseClick(row.slider, row.slider.width * 0.25, row.slider.height / 2)
            compare(spy.count, 1)
            verify(spy.signalArguments[0][0] < 450)
        }

        function test_optionButtons_data() {
            return [
                { tag: "another option", value: 0.1, pick: "中速", reported: 0.15 },
                { tag: "the selected one", value: 0.1, pick: "慢速", reported: undefined },
                { tag: "from an empty slot", value: undefined, pick: "低速", reported: 0.05 }
            ]
        }
        function test_optionButtons(data) {
            const bar = make(optionsComponent, { "value": data.value })
            compare(bar.selectedIndex, data.value === undefined ? -1 : 1)
            mouseClick(findChild(bar, "option_" + data.pick))
            compare(spy.count, data.reported === undefined ? 0 : 1)
            if (data.reported !== undefined)
                compare(spy.signalArguments[0][0], data.reported)
        }
    }
}
