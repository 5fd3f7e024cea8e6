import QtQuick
import Pelmora

// The degree-minute-second dialog ("coordInput"): a sign, degrees, minutes and seconds, checked
// when a field loses focus and on "提交", then applied to the current waypoint's longitude or
// latitude. Its content is built anew at each showing, so it always opens with initial values.
Modal {
    id: dialog
    required property RouteEditor editor
    // Longitude (E/W) or latitude (N/S).
    property bool longitude: true

    uKey: "coordInput"
    title: "经纬度换算"

    // Closed through the bus, as it was opened.
    function dismiss() { bus.emit("showModal@coordInput", false) }

    Column {
        id: form
        objectName: "dmsForm"
        spacing: 12
        width: 400

        property string sign: dialog.longitude ? "E" : "N"
        readonly property var parts: [deg, min, sec]

        function check(field) {
            field.error = dialog.editor.dmsError(field.part, field.text, dialog.longitude)
            return field.error === ""
        }
        function submit() {
            const ok = parts.map(check).every(x => x)
            if (!ok)
                return
            const v = dialog.editor.dmsValue(Number(deg.text), Number(min.text), Number(sec.text), sign)
            if (dialog.longitude)
                dialog.editor.updateWaypointLng(v)
            else
                dialog.editor.updateWaypointLat(v)
            dialog.dismiss()
        }

        Text {
            textFormat: Text.PlainText
            objectName: "dmsHeading"
            text: (dialog.longitude ? (form.sign === "E" ? "东经" : "西经") : (form.sign === "N" ? "北纬" : "南纬")) + "度分秒："
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
        Row {
            spacing: 10
            Repeater {
                model: dialog.longitude ? ["E", "W"] : ["N", "S"]
                delegate: RouteEditPanelButton {
                    required property string modelData
                    objectName: "sign" + modelData
                    text: modelData
                    implicitWidth: 44
                    implicitHeight: 28
                    color: form.sign === modelData ? Qt.rgba(0, 1, 1, 0.3) : "transparent"
                    onClicked: form.sign = modelData
                }
            }
        }
        Row {
            spacing: 10
            RouteDmsField { id: deg; objectName: "deg"; part: "deg"; suffix: "°"; onFocusLost: form.check(deg) }
            RouteDmsField { id: min; objectName: "min"; part: "min"; suffix: "′"; onFocusLost: form.check(min) }
            RouteDmsField { id: sec; objectName: "sec"; part: "sec"; suffix: "″"; onFocusLost: form.check(sec) }
        }
        Row {
            anchors.right: parent.right
            spacing: 16
            Button { objectName: "dmsCancel"; text: "取消"; onClicked: dialog.dismiss() }
            Button { objectName: "dmsSubmit"; text: "提交"; primary: true; onClicked: form.submit() }
        }
    }
}
