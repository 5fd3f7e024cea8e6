import QtQuick
import QtQuick.Controls.Basic as C
import Pelmora

// A date range: two boxes ("选择生效日", "选择失效日") and a month calendar that opens on a
// click; the first day clicked starts the range, the second ends it. "清除" empties it.
// Days are "yyyy-MM-dd" texts built from the calendar's own numbers (no time zones involved).
// `picked(first, last)` reports a whole range, `cleared()` an emptied one.
Item {
    id: range
    property string first
    property string last
    readonly property bool hasRange: first !== "" && last !== ""
    signal picked(string first, string last)
    signal cleared()

    property string _start: ""
    implicitWidth: 360
    implicitHeight: 32

    function dayText(y, m, d) { return y + "-" + (m < 10 ? "0" : "") + m + "-" + (d < 10 ? "0" : "") + d }

    Row {
        spacing: 6
        Repeater {
            model: [{ "placeholder": "选择生效日", "end": false }, { "placeholder": "选择失效日", "end": true }]
            Rectangle {
                required property var modelData
                width: 150
                height: 32
                color: Theme.background
                border.color: popup.opened ? Theme.highlight : Theme.edge
                Text {
                    textFormat: Text.PlainText
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    verticalAlignment: Text.AlignVCenter
                    text: range.hasRange ? (modelData.end ? range.last : range.first) : modelData.placeholder
                    color: range.hasRange ? Theme.text : Qt.rgba(1, 1, 1, 0.4)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: { range._start = ""; popup.open() }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: range.hasRange
            height: 32
            verticalAlignment: Text.AlignVCenter
            text: "清除"
            color: Theme.edge
            font.family: Theme.fontFamily
            font.pixelSize: 13
            MouseArea {
                anchors.fill: parent
                onClicked: { range.first = ""; range.last = ""; range.cleared() }
            }
        }
    }

    C.Popup {
        id: popup
        y: 36
        width: 280
        padding: 10
        property int month: new Date().getMonth()
        property int year: new Date().getFullYear()
        background: Rectangle { color: Theme.plate; border.color: Theme.edge }
        contentItem: Column {
            spacing: 6
            Row {
                width: parent.width
                Text {
                    textFormat: Text.PlainText
                    text: "‹"; width: 30; color: Theme.text; font.pixelSize: 20
                    MouseArea { anchors.fill: parent; onClicked: { if (popup.month === 0) { popup.month = 11; popup.year-- } else popup.month-- } }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width - 60
                    horizontalAlignment: Text.AlignHCenter
                    text: popup.year + " 年 " + (popup.month + 1) + " 月"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                Text {
                    textFormat: Text.PlainText
                    text: "›"; width: 30; horizontalAlignment: Text.AlignRight; color: Theme.text; font.pixelSize: 20
                    MouseArea { anchors.fill: parent; onClicked: { if (popup.month === 11) { popup.month = 0; popup.year++ } else popup.month++ } }
                }
            }
            C.MonthGrid {
                id: grid
                width: parent.width
                month: popup.month
                year: popup.year
                locale: Qt.locale("zh_CN")
                delegate: Text {
                    id: cell
                    textFormat: Text.PlainText
                    required property var model
                    readonly property string key: range.dayText(model.year, model.month + 1, model.day)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    opacity: model.month === grid.month ? 1 : 0.35
                    text: model.day
                    color: key === range._start ? Theme.highlight : Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    MouseArea {
                        anchors.fill: parent
                        onClicked: range.choose(cell.key)
                    }
                }
            }
        }
    }

    // First click starts the range, the second ends it (either order).
    function choose(day) {
        if (_start === "") {
            _start = day
            return
        }
        first = _start < day ? _start : day
        last = _start < day ? day : _start
        _start = ""
        popup.close()
        picked(first, last)
    }
}
