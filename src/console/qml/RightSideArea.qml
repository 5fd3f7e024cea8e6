import QtQuick
import Pelmora

// The right-hand area: the current route's panel or screen, asked for as one request
// { screen: url, visit: key } (see ScreenLoader): a section panel keeps its key while its tabs
// change, a screen gets a new key at every visit of its route. A panel that enters slides in from
// 40 to the right while fading in over 0.5 s with a slight overshoot; one that leaves slides out in
// 0.3 s, holding on to what it showed (it never follows the router while it leaves).
Item {
    id: area
    required property Stores stores
    property var request: null
    property Item current: null
    property var _shown: null

    function show() {
        if (!request)
            return
        const screen = request.screen.toString()
        if (_shown && _shown.screen === screen && _shown.visit === request.visit)
            return
        _shown = { "screen": screen, "visit": request.visit }
        if (current) {
            current.leave()
            current = null
        }
        if (screen !== "")
            current = slot.createObject(area, { "stores": area.stores, "request": _shown })
    }

    onRequestChanged: show()
    Component.onCompleted: show()

    Component {
        id: slot
        ScreenLoader {
            id: loader
            objectName: "rightSidePanel"
            width: area.width
            height: area.height
            x: 40
            opacity: 0
            // Set once it leaves: what it shows belongs to a route visit that has ended.
            property bool leavingRoute: false
            function leave() {
                leavingRoute = true
                if (item && "following" in item)
                    item.following = false // a section panel keeps its page while it leaves
                leaving.start()
            }
            ParallelAnimation {
                running: true
                NumberAnimation { target: loader; property: "x"; to: 0; duration: 500; easing.type: Easing.OutBack; easing.overshoot: 1.2 }
                NumberAnimation { target: loader; property: "opacity"; to: 1; duration: 500 }
            }
            SequentialAnimation {
                id: leaving
                ParallelAnimation {
                    NumberAnimation { target: loader; property: "x"; to: 40; duration: 300 }
                    NumberAnimation { target: loader; property: "opacity"; to: 0; duration: 300 }
                }
                ScriptAction { script: loader.destroy() }
            }
        }
    }
}
