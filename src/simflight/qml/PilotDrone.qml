pragma ComponentBehavior: Bound
import QtQuick
import QtQuick3D

// A small X-quadcopter in centimetres, standing on its origin with the nose along -z: red nose, front
// arms and rotors, green rear ones, so nose-in and tail-in read at a distance. Armed, the rotors turn
// to translucent blur discs.
Node {
    id: drone

    property bool armed: false
    readonly property real armLength: 26

    // Landing legs under the body.
    Repeater3D {
        model: [-1, 1]
        Model {
            required property int modelData
            source: "#Cube"
            position: Qt.vector3d(modelData * 5, 3, 0)
            scale: Qt.vector3d(0.015, 0.06, 0.16)
            materials: DefaultMaterial { diffuseColor: "#1a1c1e" }
        }
    }

    Node {
        y: 9
        Model {
            source: "#Cube"
            scale: Qt.vector3d(0.13, 0.06, 0.2)
            materials: DefaultMaterial { diffuseColor: "#2b2f33" }
        }
        Model {
            source: "#Sphere"
            z: -11
            scale: Qt.vector3d(0.1, 0.07, 0.1)
            materials: DefaultMaterial { diffuseColor: "#e02020" }
        }

        Repeater3D {
            // Front right, front left, rear right, rear left.
            model: [{ "side": 1, "front": true }, { "side": -1, "front": true },
                    { "side": 1, "front": false }, { "side": -1, "front": false }]
            Node {
                id: arm
                required property var modelData
                readonly property color colour: modelData.front ? "#e02020" : "#20b040"
                eulerRotation.y: modelData.side * (modelData.front ? 135 : 45)

                Model {
                    source: "#Cube"
                    z: drone.armLength / 2
                    scale: Qt.vector3d(0.03, 0.025, drone.armLength / 100)
                    materials: DefaultMaterial { diffuseColor: arm.colour }
                }
                Model {
                    source: "#Cylinder"
                    y: 4
                    z: drone.armLength
                    scale: Qt.vector3d(0.24, 0.025, 0.24)
                    materials: DefaultMaterial { diffuseColor: arm.colour; opacity: drone.armed ? 0.6 : 1.0 }
                }
            }
        }
    }
}
