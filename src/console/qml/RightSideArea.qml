import QtQuick
import Pelmora

// The right-hand area: the current route's panel. A panel that enters slides in from 40 to the
// right while fading in over 0.5 s with a slight overshoot; one that leaves slides out in 0.3 s.
Item {
    id: area
    required property Stores stores
    property url source
    property Item current: null

    function show(url) {
        if (current) {
            current.leave()
            current = null
        }
        if (url.toString() !== "")
            current = slot.createObject(area, { "stores": area.stores, "screen": url })
    }

    onSourceChanged: show(source)
    Component.onCompleted: show(source)

    Component {
        id: slot
        ScreenLoader {
            id: loader
            objectName: "rightSidePanel"
            width: area.width
            height: area.height
            x: 40
            opacity: 0
            function leave() { leaving.start() }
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
