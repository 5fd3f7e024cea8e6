import QtQuick
import QtTest
import Pelmora

Item {
    width: 400
    height: 300

    MapView {
        id: map
        anchors.fill: parent
        registry: Registry
        cacheFolder: ""
    }
    MapToolbar {
        id: bar
        x: 10
        y: 10
    }
    SignalSpy {
        id: loaded
        target: map
        signalName: "baselayerload"
    }

    TestCase {
        name: "MapToolbar"
        when: windowShown

        function test_frameAndButtons() {
            compare(bar.width, 34)
            verify(bar.height >= 110)
            const names = ["icon-zoom-in", "icon-zoom-out", "icon-arrow-north", "icon-positioning", "icon-visual"]
            let previousY = -1
            for (const name of names) {
                const button = findChild(bar, name)
                verify(button, name)
                compare(button.width, 18)
                verify(button.mapToItem(bar, 0, 0).y > previousY)
                previousY = button.mapToItem(bar, 0, 0).y
            }
        }

        function test_toastsOnceTheMapIsThere() {
            if (!map.baseLayerLoaded)
                loaded.wait()
            compare(Registry.find("map"), map)
            // No drone link: locating warns; following is not offered and leaves the view alone.
            mouseClick(findChild(bar, "icon-positioning"))
            compare(Toasts.lastKind, "warning")
            compare(Toasts.lastText, "无人机未连接")
            mouseClick(findChild(bar, "icon-visual"))
            compare(Toasts.lastKind, "info")
            compare(Toasts.lastText, "暂不支持")
            compare(map.zoom, 18)
            compare(map.bearing, 0)
        }
    }
}
