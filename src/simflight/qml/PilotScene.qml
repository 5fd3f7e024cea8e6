import QtQuick
import QtQuick3D

// The 3-D field seen by the pilot: grass, the two circles, the centre bucket, the drone and its
// shadow. Units are centimetres (x east, y up, z south); PilotView converts from local metres.
// Renders only when a property changes: nothing here animates on its own.
View3D {
    id: scene

    property vector3d dronePosition
    property vector3d droneRotation
    property real fieldTurn: 0
    property real circleRadius: 5
    property real pilotDistance: 15
    property real fieldOfView: 90
    property vector3d cameraRotation
    property bool armed: false

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "#a9cdea"
        antialiasingMode: SceneEnvironment.MSAA
        antialiasingQuality: SceneEnvironment.Medium
    }

    DirectionalLight {
        eulerRotation: Qt.vector3d(-55, -30, 0)
        brightness: 1.0
        ambientColor: Qt.rgba(0.45, 0.45, 0.45, 1)
    }
    DirectionalLight {
        eulerRotation: Qt.vector3d(-20, 150, 0)
        brightness: 0.35
    }

    Model {
        source: "#Rectangle"
        eulerRotation.x: -90
        scale: Qt.vector3d(2000, 2000, 1)
        materials: DefaultMaterial { diffuseColor: "#5b8c3a" }
    }

    Node {
        id: field
        eulerRotation.y: scene.fieldTurn

        // The mown strip around the figure-eight.
        Model {
            source: "#Rectangle"
            y: 0.5
            eulerRotation.x: -90
            scale: Qt.vector3d(scene.circleRadius * 4 + 6, scene.circleRadius * 2 + 6, 1)
            materials: DefaultMaterial { diffuseColor: "#6fa24a" }
        }
        PilotRing { x: scene.circleRadius * 100; radius: scene.circleRadius }
        PilotRing { x: -scene.circleRadius * 100; radius: scene.circleRadius }
        Model {
            source: "#Cylinder"
            y: 12.5
            scale: Qt.vector3d(0.4, 0.25, 0.4)
            materials: DefaultMaterial { diffuseColor: "#f08a24" }
        }

        PerspectiveCamera {
            id: pilotCamera
            position: Qt.vector3d(0, 160, scene.pilotDistance * 100)
            eulerRotation: scene.cameraRotation
            fieldOfViewOrientation: PerspectiveCamera.Horizontal
            fieldOfView: scene.fieldOfView
            clipNear: 10
            clipFar: 200000
        }
    }

    // The drone's shadow straight below it, for the feel of height.
    Model {
        source: "#Cylinder"
        position: Qt.vector3d(scene.dronePosition.x, 1.5, scene.dronePosition.z)
        scale: Qt.vector3d(0.9, 0.01, 0.9)
        materials: DefaultMaterial { diffuseColor: "#1d2a14"; opacity: 0.45; lighting: DefaultMaterial.NoLighting }
    }
    PilotDrone {
        position: scene.dronePosition
        eulerRotation: scene.droneRotation
        armed: scene.armed
        // Drawn larger than life so that its attitude reads from the field's edge.
        scale: Qt.vector3d(2.5, 2.5, 2.5)
    }
    camera: pilotCamera
}
