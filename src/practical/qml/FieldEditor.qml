import QtQuick
import Pelmora

// The field editor shared by the create and edit screens: help, grades, the two centres marked
// from the drone, swapping, the name, and the submission (the map's picture as the cover). The
// rules live in FieldForm; this screen lays them out.
Item {
    id: editor
    required property Stores stores
    property bool editing: false
    readonly property alias form: form

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight

    FieldForm {
        id: form
        fieldLayer: editor.stores.fieldLayer
        fieldStore: editor.stores.fieldStore
        commonStore: editor.stores.common
        toasts: editor.stores.toasts
        onSubmitted: editor.stores.router.back()
    }

    // Every drone position with both coordinates moves the follow circle and becomes the mark.
    Connections {
        target: editor.stores.link
        function onPositionChanged() {
            const p = editor.stores.link.position
            if (!isNaN(p.lng) && !isNaN(p.lat))
                form.setDronePosition(p.lng, p.lat)
        }
    }

    function submit() {
        const map = stores.registry ? stores.registry.find("map") : null
        form.submit(map ? map.exportJpeg() : "", editing)
    }

    component Label: Text {
        textFormat: Text.PlainText
        width: 80
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    component Message: Text {
        textFormat: Text.PlainText
        property string key
        x: 80
        visible: text !== ""
        text: form.messages[key] || ""
        color: Theme.danger
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
    component Choice: Row {
        id: choice
        property string label
        property bool checked
        signal picked()
        spacing: 6
        height: 24
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: choice.checked ? Theme.edge : "transparent"
            border.color: choice.checked ? Theme.highlight : Theme.edge
            Rectangle {
                anchors.centerIn: parent
                width: 6
                height: 6
                radius: 3
                visible: choice.checked
                color: "#ffffff"
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: choice.label
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        TapHandler { onTapped: choice.picked() }
    }
    component MarkRow: Row {
        id: mark
        property string label
        property string action
        property bool marked
        signal clicked()
        spacing: 0
        Label { anchors.verticalCenter: parent.verticalCenter; text: mark.label }
        Row {
            spacing: 8
            Button { objectName: mark.objectName + "Button"; text: mark.action; onClicked: mark.clicked() }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                objectName: mark.objectName + "Check"
                visible: mark.marked
                name: "check"
                size: 18
            }
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 12

        Button {
            objectName: "back"
            text: "返回"
            icon: "turn-back"
            onClicked: editor.stores.router.back()
        }

        Rectangle {
            width: parent.width
            height: help.implicitHeight + 20
            color: Qt.rgba(37 / 255, 144 / 255, 216 / 255, 0.12)
            border.color: Theme.edge
            Column {
                id: help
                x: 12
                y: 10
                width: parent.width - 24
                spacing: 4
                Text {
                    textFormat: Text.PlainText
                    text: "操作帮助"
                    color: Theme.highlight
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                Repeater {
                    model: ["先选择好环境等级（即：受风速影响等级）和场地适用的执照等级",
                        "将已连接的无人机，放在8字圆心处",
                        "可点击下方的按钮，将其标记为左圆或右圆",
                        "将无人机挪到另一个圆心处，请遵循考试标准",
                        "点击下方的按钮，将其标记为另一个圆心",
                        "如果标记反了，可点击交换圆心"]
                    Text {
                        textFormat: Text.PlainText
                        required property string modelData
                        width: help.width
                        wrapMode: Text.WordWrap
                        text: "• " + modelData
                        color: Qt.rgba(1, 1, 1, 0.8)
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }

        Column {
            width: parent.width
            Row {
                Label { text: "环境等级"; height: 24; verticalAlignment: Text.AlignVCenter }
                Flow {
                    width: column.width - 80
                    spacing: 12
                    Repeater {
                        model: editor.stores.common ? editor.stores.common.envGradeList : []
                        Choice {
                            required property var modelData
                            objectName: "envGrade"
                            label: modelData.gradeName
                            checked: form.envGradeId !== undefined && String(form.envGradeId) === String(modelData.id)
                            onPicked: form.envGradeId = modelData.id
                        }
                    }
                }
            }
            Message { key: "envGradeId" }
        }

        Column {
            width: parent.width
            Row {
                Label { text: "适用执照"; height: 24; verticalAlignment: Text.AlignVCenter }
                Flow {
                    width: column.width - 80
                    spacing: 12
                    Repeater {
                        model: editor.stores.common ? editor.stores.common.licGradeList : []
                        Choice {
                            required property var modelData
                            objectName: "licenseGrade"
                            label: modelData.name
                            checked: form.licenseGradeId !== undefined && String(form.licenseGradeId) === String(modelData.id)
                            onPicked: form.licenseGradeId = modelData.id
                        }
                    }
                }
            }
            Message { key: "licenseGradeId" }
        }

        Column {
            MarkRow {
                objectName: "markCircle1"
                label: "左圆心"
                action: "标记为左圆圆心"
                marked: form.circle1.length > 0
                onClicked: form.markCircle1()
            }
            Message { key: "circle1" }
        }

        Rectangle {
            objectName: "swapCentres"
            x: 80
            width: swapLabel.implicitWidth + 24
            height: 32
            color: "transparent"
            border.color: swapArea.containsMouse ? Theme.highlight : Theme.edge
            Row {
                id: swapLabel
                anchors.centerIn: parent
                spacing: 6
                Icon { anchors.verticalCenter: parent.verticalCenter; name: "swap-vertical"; size: 16 }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "交换圆心"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
            MouseArea {
                id: swapArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: form.swapCentres()
            }
        }

        Column {
            MarkRow {
                objectName: "markCircle2"
                label: "右圆心"
                action: "标记为右圆圆心"
                marked: form.circle2.length > 0
                onClicked: form.markCircle2()
            }
            Message { key: "circle2" }
        }

        Column {
            width: parent.width
            Row {
                Label { text: "场地名称"; anchors.verticalCenter: parent.verticalCenter }
                Rectangle {
                    width: column.width - 80
                    height: 32
                    color: Qt.rgba(0, 0, 0, 0.25)
                    border.color: nameInput.activeFocus ? Theme.highlight : Theme.edge
                    TextInput {
                        id: nameInput
                        objectName: "fieldName"
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        verticalAlignment: TextInput.AlignVCenter
                        clip: true
                        text: form.name
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        onTextEdited: form.name = text
                        onActiveFocusChanged: if (!activeFocus) form.checkName()
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.fill: nameInput
                        verticalAlignment: Text.AlignVCenter
                        visible: nameInput.text === ""
                        text: "请输入"
                        color: Qt.rgba(1, 1, 1, 0.4)
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                    }
                }
            }
            Message { key: "name" }
        }

        Button {
            objectName: "submit"
            anchors.horizontalCenter: parent.horizontalCenter
            primary: true
            text: "提交"
            enabled: !form.busy
            onClicked: editor.submit()
        }
    }

    Component.onCompleted: form.open(editing)
    Component.onDestruction: if (stores.fieldLayer) stores.fieldLayer.hideMarkers()
}
