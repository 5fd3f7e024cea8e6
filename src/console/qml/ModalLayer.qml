import QtQuick

// The shown state of a Modal: the dimming mask, the framed dialog and its left-side panel.
Item {
    id: layer
    required property var modal
    readonly property alias dialog: dialog

    anchors.fill: parent
    z: 900

    // 30 % black over the content area; it catches every click and does nothing with it.
    Rectangle {
        objectName: "modalMask"
        anchors.fill: parent
        visible: layer.modal.mask
        color: Qt.rgba(0, 0, 0, 0.3)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: function (wheel) { wheel.accepted = true }
        }
    }

    Item {
        id: dialog
        objectName: "modalDialog"
        width: Math.max(480, body.implicitWidth + 28 + 40)
        height: Math.max(240, body.implicitHeight + 60 + 30)
        x: Math.round((layer.width - width) / 2 + layer.modal.sideWidth / 2)
        y: Math.round((layer.height - height) / 2)

        transform: Scale {
            id: unfold
            origin.x: layer.modal.ani === "rtl" ? dialog.width : (layer.modal.ani === "ltr" ? 0 : dialog.width / 2)
            origin.y: layer.modal.ani === "ttb" ? 0 : dialog.height / 2
        }

        ModalFrame {
            anchors.fill: parent
        }

        // Header tab at 9, 9: the title, the "title" content, or "标题".
        Item {
            x: 9
            y: 9
            width: 190
            height: 30
            Text {
                textFormat: Text.PlainText
                objectName: "modalTitle"
                anchors.centerIn: parent
                visible: layer.modal.title !== "" || !layer.modal.titleContent
                text: layer.modal.title !== "" ? layer.modal.title : "标题"
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
            Loader {
                anchors.centerIn: parent
                active: layer.modal.title === "" && !!layer.modal.titleContent
                sourceComponent: layer.modal.titleContent
            }
        }

        CloseCross {
            objectName: "modalClose"
            visible: layer.modal.closeable
            x: dialog.width - 34 - width
            y: 44 - height / 2
            onClicked: layer.modal.close()
        }

        Loader {
            id: body
            objectName: "modalBody"
            x: 28
            y: 60
            opacity: 0
            sourceComponent: layer.modal.content
        }

        Loader {
            objectName: "modalLeftSide"
            active: !!layer.modal.leftSide && layer.modal.sideWidth > 0
            x: -layer.modal.sideWidth - 10
            width: layer.modal.sideWidth
            height: dialog.height
            sourceComponent: layer.modal.leftSide
            onLoaded: { item.width = Qt.binding(() => width); item.height = Qt.binding(() => height) }
        }
    }

    // Opening: "power-on" grows from a point through a thin line; the unfoldings open from one edge.
    readonly property bool unfolds: ["ltr", "rtl", "ttb"].indexOf(modal.ani) >= 0
    SequentialAnimation {
        running: true
        ParallelAnimation {
            SequentialAnimation {
                PropertyAction { target: unfold; property: "xScale"; value: layer.modal.ani === "power-on" || (layer.unfolds && layer.modal.ani !== "ttb") ? 0 : 1 }
                PropertyAction { target: unfold; property: "yScale"; value: layer.modal.ani === "power-on" ? 0.01 : (layer.modal.ani === "ttb" ? 0 : 1) }
                NumberAnimation { target: unfold; property: "xScale"; to: 1; duration: layer.modal.ani === "power-on" ? 200 : (layer.unfolds ? 200 : 0) }
                NumberAnimation { target: unfold; property: "yScale"; to: 1; duration: layer.modal.ani === "power-on" ? 200 : (layer.modal.ani === "ttb" ? 200 : 0) }
            }
            SequentialAnimation {
                PauseAnimation { duration: layer.modal.ani === "power-on" ? 200 : (layer.unfolds ? 100 : 0) }
                NumberAnimation { target: body; property: "opacity"; to: 1; duration: 1000 }
            }
        }
    }
}
