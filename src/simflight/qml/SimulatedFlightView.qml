import QtQuick
import Pelmora

// The simulated-flight tab: practise indoors on a drone simulated by this computer. The pilot picks
// the exercise, a field (the built-in practice field, or one of the school's when signed in), the
// licence grade, the wind of an environment grade and the flight mode, sees which sticks will fly,
// and starts.
Item {
    id: view
    objectName: "simulatedFlightView"
    required property Stores stores
    readonly property SimulatedFlight flight: stores.simulatedFlight
    readonly property StickInput input: stores.stickInput
    readonly property var schoolFields: stores.session.isValid ? stores.fieldStore.list : []
    property int exercise: 0  // 0 the practical exam, 1 the emergency return
    property int fieldIndex: 0 // 0 the practice field, n the school's field n - 1
    property int licence: 0
    property int environment: 1
    property bool attitude: false

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight

    function start() {
        const school = fieldIndex > 0 ? schoolFields[fieldIndex - 1] : null
        flight.setup = {
            "exercise": exercise,
            "licence": licence,
            "environment": environment,
            "attitude": exercise === 1 ? true : attitude,
            "field": school ? school : flight.practiceField(licence, Math.max(0, environment - 1)),
            "practice": !school
        }
        if (school)
            stores.fieldStore.updateFieldDetail(school)
        flight.start(flight.setup.field, flight.setup.attitude, environment)
        stores.router.navigateByName(exercise === 1 ? "GcsEmergencyReturnTrain" : "SimulatedFlightTrain")
    }

    Column {
        id: column
        width: parent.width
        spacing: 16

        SimChoice {
            objectName: "exerciseChoice"
            width: column.width
            label: "训练科目"
            options: ["实践飞行考试", "应急返航"]
            current: view.exercise
            onChosen: function (i) { view.exercise = i }
        }
        SimChoice {
            objectName: "fieldChoice"
            width: column.width
            label: "训练场地"
            options: ["室内练习场"].concat(view.schoolFields.map(function (f) { return f.name }))
            current: view.fieldIndex
            onChosen: function (i) { view.fieldIndex = i }
        }
        SimChoice {
            objectName: "licenceChoice"
            visible: view.fieldIndex === 0
            width: column.width
            label: "执照等级"
            options: ["视距内驾驶员", "超视距驾驶员", "教员"]
            current: view.licence
            onChosen: function (i) { view.licence = i }
        }
        SimChoice {
            objectName: "windChoice"
            width: column.width
            label: "风力（环境等级）"
            options: ["无风", "一级", "二级", "三级"]
            current: view.environment
            onChosen: function (i) { view.environment = i }
        }
        SimChoice {
            objectName: "modeChoice"
            visible: view.exercise === 0
            width: column.width
            label: "飞行模式"
            options: ["定点模式", "姿态模式"]
            current: view.attitude ? 1 : 0
            onChosen: function (i) { view.attitude = i === 1 }
        }
        BoxM2 {
            objectName: "inputBox"
            width: column.width
            height: inputText.implicitHeight + 2 * padding
            Text {
                id: inputText
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.WordWrap
                text: view.input.hasDevice ? "遥控器：" + view.input.deviceName : view.input.hint
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
        Row {
            spacing: 12
            Button {
                objectName: "stickSetup"
                text: "摇杆设置"
                onClicked: view.stores.router.navigateByName("StickSetupView")
            }
            Button {
                objectName: "startSimulation"
                primary: true
                text: "开始模拟"
                onClicked: view.start()
            }
        }
    }

    function loadFields() {
        fieldIndex = 0
        if (stores.session.isValid)
            stores.fieldStore.getFields().catch(function () {})
    }
    Component.onCompleted: if (stores.fieldStore.list.length === 0) loadFields()
    // Another account signed in: its school's fields.
    Connections {
        target: view.stores.fieldStore
        function onAccountForgotten() { view.loadFields() }
    }
}
