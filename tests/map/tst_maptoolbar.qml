import QtQuick
import QtTest
import Pelmora
import MapTest

Item {
    width: 400
    height: 300

    MapArea {
        id: area
        anchors.fill: parent
        mapServices: World.mapServices
        registry: World.registry
    }
    MapToolbar {
        id: bar
        x: 10
        y: 10
        drone: World.drone
        registry: World.registry
    }
    SignalSpy {
        id: loaded
        target: area.map
        signalName: "baselayerload"
    }
    SignalSpy {
        id: toasts
        target: bar
        signalName: "toast"
    }

    TestCase {
        name: "MapToolbar"
        when: windowShown

        function init() {
            if (!area.map.baseLayerLoaded)
                loaded.wait()
            toasts.clear()
        }

        function lastToast() {
            const args = toasts.count ? toasts.signalArguments[toasts.count - 1] : ["", ""]
            return args[0] + " " + args[1]
        }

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

        function test_mapPublishedWithItsServices() {
            compare(World.registry.find("map"), area.map)
            compare(area.map.services, World.mapServices)
        }

        function test_zoomAndNorthRunOnTheClock() {
            mouseClick(findChild(bar, "icon-zoom-in"))
            World.advance(300)
            compare(area.map.zoom, 19)
            mouseClick(findChild(bar, "icon-zoom-out"))
            World.advance(300)
            compare(area.map.zoom, 18)
            area.map.bearing = 40
            mouseClick(findChild(bar, "icon-arrow-north"))
            World.advance(600)
            compare(area.map.bearing, 0)
            mouseClick(findChild(bar, "icon-arrow-north"))
            World.advance(600)
            compare(area.map.bearing, 40)
            area.map.bearing = 0
        }

        function test_locateAndFollow() {
            const start = area.map.center
            World.drone.setConnected(false)
            mouseClick(findChild(bar, "icon-positioning"))
            compare(lastToast(), "warning 无人机未连接")
            World.drone.setConnected(true)
            mouseClick(findChild(bar, "icon-positioning"))
            compare(lastToast(), "error 未发现无人机位置")
            compare(area.map.center, start)
            mouseClick(findChild(bar, "icon-visual"))
            compare(lastToast(), "info 暂不支持")
            compare(area.map.center, start)
            World.drone.setPosition(118.86, 32.08, 0)
            mouseClick(findChild(bar, "icon-positioning"))
            compare(toasts.count, 3)
            fuzzyCompare(area.map.center.x, 118.86, 1e-9)
            fuzzyCompare(area.map.center.y, 32.08, 1e-9)
        }
    }
}
