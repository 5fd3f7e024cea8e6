import QtQuick
import Pelmora

// A number field over one record slot: step buttons and an entry. It shows the record (value and
// unit) while not edited. It reports a step (never past a limit), an entry within the range on
// Enter or when focus leaves, and on leaving with a value outside the range the nearest limit.
Item {
    id: field
    property var value // the record's value; undefined while the slot is empty
    property real min: 0
    property real max: Infinity
    property real step: 1
    property int decimals: 0
    property string unit
    signal reported(real value)

    readonly property bool empty: value === undefined || value === null || isNaN(value)
    readonly property string plain: empty ? "" : String(Number(Number(value).toFixed(6)))
    readonly property string shown: empty ? "" : plain + (unit !== "" ? " " + unit : "")
    readonly property alias input: input

    implicitWidth: 180
    implicitHeight: 32

    function clamp(v) { return Math.min(max, Math.max(min, v)) }
    // A step goes from the value read from this drone; without one there is nothing to step from
    // (a guessed value written to the drone could be far from its own).
    function stepBy(direction) {
        input.focus = false
        if (empty)
            return
        const next = Number(clamp(Number(value) + direction * step).toFixed(decimals))
        if (next === Number(value))
            return
        reported(next)
    }
    // leaving: focus went away (out-of-range entries are then replaced by the nearest limit).
    function finishEntry(leaving) {
        if (!input.edited)
            return
        const text = input.text.trim()
        const v = Number(text)
        if (text === "" || !isFinite(v)) {
            if (leaving)
                input.edited = false
            return
        }
        if (v >= min && v <= max) {
            input.edited = false
            reported(v)
        } else if (leaving) {
            input.edited = false
            input.text = String(clamp(v))
            reported(clamp(v))
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)
        border.color: input.activeFocus ? Theme.highlight : Theme.outline
        radius: 2
    }
    StepButton {
        objectName: "stepDown"
        anchors.left: parent.left
        text: "−"
        enabled: !field.empty && Number(field.value) > field.min
        onClicked: field.stepBy(-1)
    }
    TextInput {
        id: input
        objectName: "numberInput"
        property bool edited: false
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignHCenter
        clip: true
        selectByMouse: true
        color: Theme.text
        selectionColor: Theme.edge
        font.family: Theme.fontFamily
        font.pixelSize: 14
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        // Nothing is written before this drone's value has been read.
        readOnly: field.empty
        text: field.shown
        onTextEdited: edited = true
        onAccepted: field.finishEntry(false)
        onActiveFocusChanged: {
            if (activeFocus) {
                edited = false
                text = field.plain
                selectAll()
            } else {
                field.finishEntry(true)
                edited = false
                text = Qt.binding(function () { return field.shown })
            }
        }
    }
    StepButton {
        objectName: "stepUp"
        anchors.right: parent.right
        text: "+"
        enabled: !field.empty && Number(field.value) < field.max
        onClicked: field.stepBy(1)
    }

    component StepButton: Rectangle {
        id: button
        property string text
        signal clicked()
        width: 32
        height: field.height
        color: area.pressed ? Theme.tabPlate : (area.containsMouse ? Theme.buttonPlate : "transparent")
        opacity: enabled ? 1 : 0.35
        radius: 2
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: button.text
            color: Theme.text
            font.pixelSize: 18
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }
}
