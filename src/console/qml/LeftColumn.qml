import QtQuick
import Pelmora

// The left column: the side menu panel with the tool column beside it, and the dashboard below.
// Folded, the column moves 208 left, the menu panel a further 20 and the dashboard 130.
Item {
    id: column
    required property Stores stores
    property bool unfolded: true
    property Item tools
    readonly property alias toolHolder: toolHolder
    readonly property alias dashboard: dashboard

    x: 10 + (unfolded ? 0 : -208)
    y: 22
    width: 204 + 8 + 40
    height: parent ? parent.height - 22 - 8 : 0
    Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

    Item {
        id: menuRow
        width: parent.width
        height: column.height - dashboard.height - 10

        MenuPanel {
            id: menuPanel
            objectName: "menuPanel"
            x: column.unfolded ? 0 : -20
            height: parent.height
            Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
            SideMenu {
                anchors.fill: parent
                userIntro: column.stores.session.userIntro || ({})
                items: column.stores.mainMenu.items
                activate: function (label) { column.stores.mainMenu.activate(label) }
            }
        }
        Item {
            id: toolHolder
            x: 204 + 8
            y: 0
            width: 34
            height: parent.height
        }
    }

    Dashboard {
        id: dashboard
        objectName: "dashboard"
        link: column.stores.link
        droneStore: column.stores.drones
        session: column.stores.session
        examProgress: column.stores.examProgress
        bus: column.stores.bus
        router: column.stores.router
        y: column.height - height
        x: dashboardShift
        property real dashboardShift: column.unfolded ? 0 : -130
        Behavior on dashboardShift {
            SequentialAnimation {
                PauseAnimation { duration: 100 }
                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
            }
        }
    }
}
