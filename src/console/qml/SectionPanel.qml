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
            screen: section.router.screenUrl(section.router.rightView)
        }
    }
}
