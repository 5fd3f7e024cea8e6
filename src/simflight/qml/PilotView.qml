import QtQuick

// The pilot's view of the practice field in simulated flight: the two circles, the centre bucket and
// the drone with its attitude, seen from where the pilot stands at the field's edge. Positions are
// local metres (east, north, up) from the centre bucket. Without OpenGL (software scene graph) a
// message replaces the view and no 3-D object is created.
Item {
    id: view

    property real droneEast: 0
    property real droneNorth: 0
    property real droneUp: 0
    property real rollDeg: 0 // right side down positive
    property real pitchDeg: 0 // nose up positive
    property real yawDeg: 0 // heading, clockwise from north
    property real circleRadius: 5
    property real fieldHeadingDeg: 90 // bearing of the line through both circle centres
    property real pilotDistance: 15 // from the bucket, square to the circles' line
    property bool armed: false

    readonly property bool threeDAvailable: GraphicsInfo.api !== GraphicsInfo.Software
                                            && GraphicsInfo.api !== GraphicsInfo.Unknown
    readonly property alias scene: sceneLoader.item

    // Scene units are centimetres, so a unit primitive scaled by n is n metres: x east, y up, z south.
    readonly property vector3d droneScenePosition: Qt.vector3d(droneEast * 100, droneUp * 100, -droneNorth * 100)
    // Yaw about y, then pitch about the body's x, then roll about its z (Qt's Euler order); the body's
    // nose points along -z and its right side along +x.
    readonly property vector3d droneSceneRotation: Qt.vector3d(pitchDeg, -yawDeg, -rollDeg)
    // The field turns about the bucket so that its local +x runs along the circles' line; the pilot
    // stands on its local +z axis, so the circle on +x is the pilot's right-hand one.
    readonly property real fieldSceneTurn: 90 - fieldHeadingDeg
    // Horizontal field of view that keeps both circles in sight with a margin, wider when close.
    readonly property real fieldOfViewDeg: {
        const r = Math.max(circleRadius, 0.5)
        const d = Math.max(pilotDistance, r * 1.2)
        const half = Math.atan(r / d) + Math.asin(r / Math.hypot(r, d))
        return Math.min(2 * half * 180 / Math.PI + 6, 120)
    }

    // The drone as the pilot sees it: metres to the right, ahead along the ground, and up from the eye.
    readonly property real fieldHeadingRad: fieldHeadingDeg * Math.PI / 180
    readonly property real droneRightOfPilot: droneEast * Math.sin(fieldHeadingRad) + droneNorth * Math.cos(fieldHeadingRad)
    readonly property real droneAheadOfPilot: Math.max(0.1, pilotDistance - droneEast * Math.cos(fieldHeadingRad)
                                                       + droneNorth * Math.sin(fieldHeadingRad))
    // The pilot's head: looking at the bucket, and turning (pan right positive, tilt up positive) just
    // enough to keep the drone a few degrees inside the frame when it flies out of it.
    readonly property real lookDownDeg: Math.atan2(1.6, pilotDistance) * 180 / Math.PI
    readonly property real headPanDeg: {
        const bearing = Math.atan2(droneRightOfPilot, droneAheadOfPilot) * 180 / Math.PI
        const free = fieldOfViewDeg / 2 - 5
        return Math.sign(bearing) * Math.max(0, Math.abs(bearing) - free)
    }
    readonly property real headTiltDeg: {
        const ground = Math.hypot(droneRightOfPilot, droneAheadOfPilot)
        const elevation = Math.atan2(droneUp - 1.6, ground) * 180 / Math.PI
        const aspect = height > 0 ? width / height : 1
        const halfHeight = Math.atan(Math.tan(fieldOfViewDeg / 2 * Math.PI / 180) / aspect) * 180 / Math.PI
        return Math.max(0, elevation + lookDownDeg - (halfHeight - 5))
    }
    readonly property vector3d cameraSceneRotation: Qt.vector3d(headTiltDeg - lookDownDeg, -headPanDeg, 0)

    Loader {
        id: sceneLoader
        anchors.fill: parent
        active: view.threeDAvailable
        sourceComponent: PilotScene {
            dronePosition: view.droneScenePosition
            droneRotation: view.droneSceneRotation
            fieldTurn: view.fieldSceneTurn
            circleRadius: view.circleRadius
            pilotDistance: view.pilotDistance
            fieldOfView: view.fieldOfViewDeg
            cameraRotation: view.cameraSceneRotation
            armed: view.armed
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: !view.threeDAvailable
        color: "#0b1a2e"
        Text {
            objectName: "pilotViewMessage"
            textFormat: Text.PlainText
            anchors.fill: parent
            anchors.margins: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 18
            text: "三维视图需要OpenGL，当前环境不支持，请使用地图进行训练"
        }
    }
}
