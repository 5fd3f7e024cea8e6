import QtQuick
import Pelmora

// A tabbed section panel of the right-hand area: one tab per child route, highlighted while the
// current route name begins with the tab's prefix; the page shows the current child route.
Item {
    id: section
    required property string panelName
    readonly property alias drawer: drawer
    readonly property alias tabCount: drawer.tabCount

    TabDrawer {
        id: drawer
        width: Router.panelWidth(section.panelName)
        scrollbar: true

        tabs: Repeater {
            model: Router.panelTabs(section.panelName)
            TabButton {
                required property var modelData
                objectName: "sectionTab"
                icon: modelData.icon
                text: modelData.label
                active: Router.currentName !== "" && Router.currentName.startsWith(modelData.prefix)
                onClicked: Router.navigateByName(modelData.route)
            }
        }

        Loader {
            objectName: "sectionPage"
            width: parent ? parent.width : 0
            source: Router.screenUrl(Router.rightView)
        }
    }
}
