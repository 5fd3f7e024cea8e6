import QtQuick
import Pelmora

// The waypoint editing panel, the information window of the current waypoint. Its fields follow
// the editor's current state; an edit is applied 1000 ms after the field's last change (the
// editor debounces it and then the field gives up the focus), or at once on Enter or leaving the
// field. It stays where it opened while its waypoint moves under the edits.
Bubble {
    id: panel
    objectName: "routeEditPanel"
    required property RouteEditor editor
    // The degree-minute-second dialog is asked for the longitude (true) or the latitude.
    signal dmsRequested(bool longitude)

    title: "航点编辑"
    width: 380
    height: implicitHeight

    readonly property var fields: ({ "yaw": yaw, "angle": angle, "dist": dist, "height": height_,
                                     "stay": stay, "lng": lng, "lat": lat })

    function show(v) { return String(v) }
    function follow() {
        const s = editor.currentState
        if (s.lng === undefined)
            return
        yaw.text = show(s.yaw)
        // Waypoint 1 has no previous line to measure from.
        angle.text = s.angle === -1 ? "不适用" : show(s.angle)
        dist.text = show(s.dist)
        height_.text = show(s.height)
        stay.text = show(s.stay)
        lng.text = show(+s.lng.toFixed(7))
        lat.text = show(+s.lat.toFixed(7))
    }
    Component.onCompleted: follow()

    Connections {
        target: panel.editor
        function onCurrentStateChanged() { panel.follow() }
        function onFieldApplied(field) {
            const f = panel.fields[field]
            if (f)
                f.input.focus = false
        }
    }

    Column {
        spacing: 8

        RouteEditPanelField {
            id: yaw
            objectName: "yaw"
            label: "方位角："
            suffix: "°"
            tip: "相对于前一个点"
            text: "10"
            field: "yaw"
            editor: panel.editor
        }
        Text {
            textFormat: Text.PlainText
            text: "或"
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        RouteEditPanelField {
            id: angle
            objectName: "angle"
            label: "两线夹角："
            suffix: enabled ? "°" : ""
            tip: "当前点线相对于前一条线顺时针夹角"
            text: "0"
            enabled: panel.editor.currentState.angle !== -1
            field: "angle"
            editor: panel.editor
        }
        RouteEditPanelField {
            id: dist
            objectName: "dist"
            label: "相对距离："
            suffix: "m"
            text: "0"
            field: "dist"
            editor: panel.editor
        }
        RouteEditPanelField {
            id: height_
            objectName: "height"
            label: "对地高度："
            suffix: "m"
            text: "0"
            field: "height"
            editor: panel.editor
            RouteEditPanelButton {
                objectName: "heightQuickSet"
                anchors.verticalCenter: parent.verticalCenter
                visible: height_.hovered && panel.editor.currentIndex > 0
                         && panel.editor.currentState.height !== panel.editor.tempHeight
                text: "一键设置 → " + panel.editor.tempHeight + "m"
                onClicked: panel.editor.updateWaypointHeight(panel.editor.tempHeight)
            }
        }
        RouteEditPanelField {
            id: stay
            objectName: "stay"
            label: "停留时长："
            suffix: "s"
            text: "0"
            field: "stay"
            editor: panel.editor
            RouteEditPanelButton {
                objectName: "stayQuickSet"
                anchors.verticalCenter: parent.verticalCenter
                visible: stay.hovered && panel.editor.currentIndex > 0
                         && panel.editor.currentState.stay !== panel.editor.tempStay
                text: "一键设置 → " + panel.editor.tempStay + "s"
                onClicked: panel.editor.updateWaypointStay(panel.editor.tempStay)
            }
        }
        RouteEditPanelField {
            id: lng
            objectName: "lng"
            label: "经度："
            suffix: "°"
            text: "0"
            field: "lng"
            editor: panel.editor
            RouteEditPanelButton {
                objectName: "lngDms"
                anchors.verticalCenter: parent.verticalCenter
                text: "度分秒输入"
                onClicked: panel.dmsRequested(true)
            }
        }
        RouteEditPanelField {
            id: lat
            objectName: "lat"
            label: "维度："
            suffix: "°"
            text: "0"
            field: "lat"
            editor: panel.editor
            RouteEditPanelButton {
                objectName: "latDms"
                anchors.verticalCenter: parent.verticalCenter
                text: "度分秒输入"
                onClicked: panel.dmsRequested(false)
            }
        }
        RouteEditPanelButton {
            objectName: "discard"
            danger: true
            text: "废弃此航点"
            implicitHeight: 28
            onClicked: panel.editor.removeWaypointAt(panel.editor.currentIndex)
        }
    }
}
