import QtQuick

// A state text, centred, flanked by two pairs of faint arrows placed just outside `offset` from
// the left and right edges; the right pair mirrors the left.
Item {
    id: marked
    property string offset: "25%"
    default property alias content: holder.data

    readonly property real inset: offset.endsWith("%") ? width * parseFloat(offset) / 100 : parseFloat(offset) || 0
    implicitWidth: holder.childrenRect.width + 120
    implicitHeight: Math.max(40, holder.childrenRect.height)

    Repeater {
        model: [ { "mirror": false }, { "mirror": true } ]
        Row {
            required property var modelData
            spacing: 2
            anchors.verticalCenter: parent.verticalCenter
            x: modelData.mirror ? marked.width - marked.inset : marked.inset - width
            layoutDirection: modelData.mirror ? Qt.RightToLeft : Qt.LeftToRight
            Icon { name: "bg-arrow"; size: 20 * 0.7; opacity: 0.05; mirror: parent.modelData.mirror; anchors.verticalCenter: parent.verticalCenter }
            Icon { name: "bg-arrow"; size: 20; opacity: 0.1; mirror: parent.modelData.mirror; anchors.verticalCenter: parent.verticalCenter }
        }
    }
    Item {
        id: holder
        width: childrenRect.width
        height: childrenRect.height
        anchors.centerIn: parent
    }
}
