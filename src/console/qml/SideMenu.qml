import QtQuick
import Pelmora

// The side menu's content: the user card from the session's `userIntro`, then the menu entries.
Item {
    id: sideMenu
    // The signed-in user's summary {id, name, avatar, grade}; absent fields show the card's own
    // placeholders.
    property var userIntro: ({})
    // The entries {label, icon} and what a click does.
    property var items: []
    property var activate: function (label) {}

    function field(name, fallback) {
        const v = userIntro ? userIntro[name] : undefined
        return v === undefined || v === null || v === "" ? fallback : String(v)
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 28
        spacing: 24

        RoleCard {
            objectName: "roleCard"
            anchors.horizontalCenter: parent.horizontalCenter
            role: sideMenu.field("grade", "等级")
            name: sideMenu.field("name", "姓名")
            avatar: sideMenu.field("avatar", "/images/avatar.jpg")
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Repeater {
                objectName: "menuEntries"
                model: sideMenu.items
                Item {
                    id: entry
                    required property var modelData
                    objectName: "menuEntry"
                    readonly property string label: modelData.label
                    width: 150
                    height: 24
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 16
                        spacing: 12
                        opacity: area.containsMouse ? 1 : 0.85
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: entry.modelData.icon
                            size: 20
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.label
                            color: area.containsMouse ? Theme.highlight : Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                        }
                    }
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: sideMenu.activate(entry.modelData.label)
                    }
                }
            }
        }
    }
}
