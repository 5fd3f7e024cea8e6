import QtQuick
import Pelmora

// Loads the screen a route names, handing it the stores: every screen loaded by route declares
// `required property Stores stores` and passes its own components the stores they use.
//
// What to show comes as one request, { screen: url, visit: key }, computed in one binding so that a
// route change is one request: a screen is built once for each visit key (a new visit builds it
// anew even at the same url) and never twice for one. A null request keeps the screen shown, which
// a panel that is leaving uses so that it never builds the next route's screen.
Loader {
    id: loader
    required property Stores stores
    property var request: null

    property var _shown: null
    // Loading waits for completion, when every initial property (stores among them) is set.
    property bool _completed: false
    function _load() {
        if (!_completed || !request)
            return
        const screen = request.screen.toString()
        if (_shown && _shown.screen === screen && _shown.visit === request.visit)
            return
        _shown = { "screen": screen, "visit": request.visit }
        source = ""
        if (screen !== "")
            setSource(screen, { "stores": stores })
    }
    onRequestChanged: _load()
    Component.onCompleted: { _completed = true; _load() }
}
