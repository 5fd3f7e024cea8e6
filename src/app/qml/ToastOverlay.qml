import QtQuick
import Pelmora

// Toast messages at the top of the window, 50 px below its upper edge unless a toast asks for
// another distance (each distance stacks its own column).
Item {
    id: overlay
    anchors.fill: parent
    z: 1000

    required property Toasts toasts

    readonly property var colors: ({
        "error": "#e5484d", "warning": "#f5a524", "success": "#30a46c", "info": "#3b82f6"
    })

    // The distinct distances from the top, in order of first appearance.
    readonly property var tops: {
        const seen = []
        for (const item of toasts.items)
            if (seen.indexOf(item.top) < 0)
                seen.push(item.top)
        return seen
    }

    Repeater {
        model: overlay.tops
        delegate: Column {
            id: column
            required property int modelData
            y: modelData
            spacing: 8
            anchors.horizontalCenter: parent.horizontalCenter

            Repeater {
                model: overlay.toasts.items.filter(item => item.top === column.modelData)
                delegate: Rectangle {
                    required property var modelData
                    objectName: "toast"
                    width: Math.max(240, label.implicitWidth + (modelData.closable ? 64 : 40))
                    height: 40
                    radius: 4
                    color: "#e6101c30"
                    border.color: overlay.colors[modelData.kind] || "#3b82f6"
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined

                    Rectangle {
                        width: 4; height: parent.height - 12; radius: 2
                        anchors.left: parent.left; anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        color: parent.border.color
                    }
                    Text {
                        id: label
                        objectName: "toastText"
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: modelData.text
                        color: "white"
                        font.pixelSize: 15
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: modelData.closable
                        anchors.right: parent.right; anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        objectName: "toastClose"
                        text: "关闭"
                        color: "#9fb4d0"
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -6
                            onClicked: overlay.toasts.close(modelData.id)
                        }
                    }
                }
            }
        }
    }
}
