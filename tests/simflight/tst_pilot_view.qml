import QtQuick
import QtTest
import Pelmora

// The pilot's 3-D view: its local metres turned into the scene, the message that replaces it without
// OpenGL (offscreen runs), and, under OpenGL (for example Xvfb), the drone's nose seen where it points.
Item {
    id: root
    width: 640
    height: 450

    PilotView {
        id: view
        anchors.fill: parent
    }

    readonly property bool software: view.GraphicsInfo.api === GraphicsInfo.Software

    function findText(item, text) {
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    function place(p) {
        const pose = { droneEast: 0, droneNorth: 0, droneUp: 0, rollDeg: 0, pitchDeg: 0, yawDeg: 0,
                       circleRadius: 5, fieldHeadingDeg: 90, pilotDistance: 15, armed: false }
        for (const k in p)
            pose[k] = p[k]
        for (const k in pose)
            view[k] = pose[k]
    }

    TestCase {
        name: "PilotViewGeometry"

        function init() { place({}) }

        function test_droneInScene_data() {
            return [
                { tag: "at the bucket", pose: {}, position: [0, 0, 0], rotation: [0, 0, 0] },
                { tag: "north-east, up", pose: { droneEast: 2, droneNorth: 3, droneUp: 1.5 }, position: [200, 150, -300], rotation: [0, 0, 0] },
                { tag: "heading east", pose: { yawDeg: 90 }, position: [0, 0, 0], rotation: [0, -90, 0] },
                { tag: "nose up, right down", pose: { pitchDeg: 10, rollDeg: 20 }, position: [0, 0, 0], rotation: [10, 0, -20] },
            ]
        }
        function test_droneInScene(data) {
            place(data.pose)
            compare([view.droneScenePosition.x, view.droneScenePosition.y, view.droneScenePosition.z], data.position)
            compare([view.droneSceneRotation.x, view.droneSceneRotation.y, view.droneSceneRotation.z], data.rotation)
        }

        // The circles' line at the field heading: the field's local +x is turned onto that bearing.
        function test_fieldTurn_data() {
            return [
                { tag: "east-west", heading: 90, turn: 0 },
                { tag: "north-south", heading: 0, turn: 90 },
                { tag: "north-east", heading: 45, turn: 45 },
            ]
        }
        function test_fieldTurn(data) {
            place({ fieldHeadingDeg: data.heading })
            compare(view.fieldSceneTurn, data.turn)
        }

        // Both circles stay in sight: the outer edge of a circle seen from the pilot lies inside half
        // the field of view.
        function test_fieldOfViewHoldsBothCircles_data() {
            return [
                { tag: "r5 d15", radius: 5, distance: 15 },
                { tag: "r5 d25", radius: 5, distance: 25 },
                { tag: "r3 d10", radius: 3, distance: 10 },
            ]
        }
        function test_fieldOfViewHoldsBothCircles(data) {
            place({ circleRadius: data.radius, pilotDistance: data.distance })
            const r = data.radius, d = data.distance
            const edge = (Math.atan(r / d) + Math.asin(r / Math.hypot(r, d))) * 180 / Math.PI
            verify(view.fieldOfViewDeg / 2 > edge, view.fieldOfViewDeg + " vs " + edge)
            verify(view.fieldOfViewDeg / 2 < edge + 10, view.fieldOfViewDeg + " vs " + edge)
        }
    }

    TestCase {
        name: "PilotViewHead"

        function init() { place({}) }

        // The pilot looks at the bucket and turns only to keep the drone 5° inside the frame
        // (640 × 450, circles of 5 m, 15 m away: 79.74° across).
        function test_headFollowsTheDrone_data() {
            return [
                { tag: "over the bucket", pose: { droneUp: 3 }, pan: 0, tilt: 0 },
                { tag: "over the right circle", pose: { droneEast: 10, droneUp: 3 }, pan: 0, tilt: 0 },
                { tag: "far right", pose: { droneEast: 20, droneUp: 3 }, pan: 18.2602, tilt: 0 },
                { tag: "far left", pose: { droneEast: -20, droneUp: 3 }, pan: -18.2602, tilt: 0 },
                { tag: "far right, field north-south", pose: { droneNorth: 20, droneUp: 3, fieldHeadingDeg: 0 }, pan: 18.2602, tilt: 0 },
                { tag: "high over the bucket", pose: { droneUp: 30 }, pan: 0, tilt: 42.8222 },
            ]
        }
        function test_headFollowsTheDrone(data) {
            place(data.pose)
            fuzzyCompare(view.headPanDeg, data.pan, 1e-3)
            fuzzyCompare(view.headTiltDeg, data.tilt, 1e-3)
            compare(view.cameraSceneRotation.y, -view.headPanDeg)
            fuzzyCompare(view.cameraSceneRotation.x, data.tilt - Math.atan2(1.6, 15) * 180 / Math.PI, 1e-4)
        }
    }

    TestCase {
        name: "PilotViewWithoutOpenGL"
        when: windowShown

        function init() {
            if (!root.software)
                skip("OpenGL renders the view")
        }

        function test_messageInsteadOfScene() {
            const message = findText(view, "三维视图需要OpenGL，当前环境不支持，请使用地图进行训练")
            verify(message)
            verify(message.visible)
            compare(view.threeDAvailable, false)
            compare(view.scene, null)
            place({ droneUp: 3, yawDeg: 180, armed: true })
            compare(view.scene, null)
        }
    }

    TestCase {
        name: "PilotViewRendered"
        when: windowShown

        function init() {
            if (root.software)
                skip("no OpenGL: the view shows its message")
        }

        // Mean x of the sky pixels of one colour (the drone flies above the horizon).
        function meanX(image, isColour) {
            let sum = 0, n = 0
            for (let y = 20; y < 170; y += 1) {
                for (let x = 100; x < 540; x += 1) {
                    const c = image.pixel(x, y)
                    if (isColour(c)) {
                        sum += x
                        ++n
                    }
                }
            }
            return n ? sum / n : NaN
        }
        function isRed(c) { return c.r > 0.6 && c.g < 0.45 && c.b < 0.45 }
        function isGreen(c) { return c.g > 0.5 && c.r < 0.4 && c.b < 0.45 }

        function test_sceneBuilt() {
            verify(view.threeDAvailable)
            verify(view.scene)
            compare(view.scene.camera.position.z, 1500)
            compare(findText(view, "三维视图需要OpenGL，当前环境不支持，请使用地图进行训练").visible, false)
        }

        // Nose east is seen to the pilot's right with the field east-west; west, to the left.
        function test_noseSeenWhereItPoints_data() {
            return [
                { tag: "nose right", yaw: 90, redRightOfGreen: true },
                { tag: "nose left", yaw: 270, redRightOfGreen: false },
            ]
        }
        function test_noseSeenWhereItPoints(data) {
            place({ droneUp: 3, yawDeg: data.yaw, armed: true })
            waitForRendering(view)
            const image = grabImage(view)
            const red = meanX(image, isRed), green = meanX(image, isGreen)
            verify(!isNaN(red) && !isNaN(green), "drone seen")
            compare(red > green, data.redRightOfGreen, red + " vs " + green)
        }
    }
}
