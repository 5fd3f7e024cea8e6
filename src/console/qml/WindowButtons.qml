import QtQuick
import Pelmora

// Minimise, maximise and close: a group of 162 × 42, each an angular plate with an icon.
Row {
    id: group
    required property WindowOps windowOps
    spacing: 6
    width: 162
    height: 42

    Repeater {
        model: [
            { "kind": "minimize" },
            { "kind": "maximize" },
            { "kind": "close" }
        ]
        Item {
            id: windowButton
            required property var modelData
            objectName: "window-" + modelData.kind
            width: 50
            height: 42
            readonly property color iconColor: hover.containsMouse ? Theme.text : Theme.highlight

            CutPlate {
                anchors.fill: parent
                cut: 0
                cutTopLeft: 10
                cutBottomRight: 10
                strokeWidth: 0
                fillColor: windowButton.modelData.kind === "close" && hover.containsMouse ? Theme.danger
                         : hover.containsMouse ? Theme.edge : Theme.tabPlate
                Behavior on fillColor { ColorAnimation { duration: 200 } }
            }
            // A bar, a square, a cross.
            Rectangle {
                visible: windowButton.modelData.kind === "minimize"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 5
                width: 16; height: 2
                color: windowButton.iconColor
            }
            Rectangle {
                visible: windowButton.modelData.kind === "maximize"
                anchors.centerIn: parent
                width: 14; height: 14
                color: "transparent"
                border.width: 2
                border.color: windowButton.iconColor
            }
            Repeater {
                model: windowButton.modelData.kind === "close" ? [45, -45] : []
                Rectangle {
                    required property int modelData
                    anchors.centerIn: parent
                    width: 18; height: 2
                    rotation: modelData
                    color: windowButton.iconColor
                }
            }
            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: function (mouse) {
                    if (mouse.button !== Qt.LeftButton)
                        return
                    if (windowButton.modelData.kind === "minimize") group.windowOps.minimize()
                    else if (windowButton.modelData.kind === "maximize") group.windowOps.toggleMaximize()
                    else group.windowOps.close()
                }
            }
        }
    }
}
