import QtQuick
import Pelmora

// A tabbed section panel of the right-hand area: one tab per child route, highlighted while the
// current route name begins with the tab's prefix; the page shows the current child route.
Item {
    id: section
    required property Stores stores
    required property string panelName
    readonly property Router router: stores.router
    readonly property alias drawer: drawer
    readonly property alias tabCount: drawer.tabCount
    // Whether the page follows the router; a panel that leaves keeps the page it shows, even when
    // the route comes back to one of its tabs before it has gone.
    property bool following: true

    TabDrawer {
        id: drawer
        width: section.router.panelWidth(section.panelName)
        scrollbar: true

        tabs: Repeater {
            model: section.router.panelTabs(section.panelName)
            TabButton {
                required property var modelData
                objectName: "sectionTab"
                icon: modelData.icon
                text: modelData.label
                active: section.router.currentName !== "" && section.router.currentName.startsWith(modelData.prefix)
                onClicked: section.router.navigateByName(modelData.route)
            }
        }

        ScreenLoader {
            objectName: "sectionPage"
            width: parent ? parent.width : 0
            stores: section.stores
            // Only while the route is one of this panel's: a panel that leaves keeps its page.
            request: section.following && section.router.rightPanel === section.panelName
                     ? { "screen": section.router.screenUrl(section.router.rightView), "visit": section.router.visit }
                     : null
        }
    }
}
