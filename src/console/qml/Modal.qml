import QtQuick
import Pelmora

// The framed modal dialog. Shown and hidden through "showModal@<uKey>" on the UI bus or its own
// `visible`; while shown it fills the content area of the main window, above everything there.
// Hiding removes the dialog at once; the next showing builds its content anew.
QtObject {
    id: modal

    required property var uKey
    required property UiBus bus
    property string ani: "power-on"
    property string title: ""
    property string innerClass: ""
    property bool mask: true
    property real sideWidth: 0
    property bool closeable: true
    property bool visible: false

    // Content: the default content, the "title" content and the "left-side" content.
    default property Component content
    property Component titleContent
    property Component leftSide

    // The item the dialog fills while shown.
    property Item host: ConsoleLayers.modalHost

    signal opened()
    signal closed()

    readonly property string busEvent: "showModal@" + uKey
    readonly property Item dialogItem: _layer ? _layer.dialog : null

    function close() {
        visible = false
        closed()
    }

    property var _layer: null
    readonly property var _onBus: function (show) {
        modal.visible = show === undefined || show === null || !!show
        modal.opened()
    }

    function _sync() {
        if (visible && !_layer && host) {
            _layer = layerComponent.createObject(host, { "modal": modal })
        } else if ((!visible || !host) && _layer) {
            _layer.destroy()
            _layer = null
        }
    }

    onVisibleChanged: _sync()
    onHostChanged: _sync()
    Component.onCompleted: {
        bus.on(busEvent, _onBus)
        _sync()
    }
    Component.onDestruction: {
        bus.off(busEvent, _onBus)
        if (_layer)
            _layer.destroy()
    }

    readonly property Component layerComponent: ModalLayer {}
}
