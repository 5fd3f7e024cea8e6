import QtQuick
import Pelmora

// Loads the screen a route names, handing it the stores: every screen loaded by route declares
// `required property Stores stores` and passes its own components the stores they use.
Loader {
    id: loader
    required property Stores stores
    property url screen

    // Loading waits for completion, when every initial property (stores among them) is set.
    property bool _completed: false
    function _load() {
        if (_completed)
            setSource(screen, { "stores": stores })
    }
    onScreenChanged: _load()
    Component.onCompleted: { _completed = true; _load() }
}
