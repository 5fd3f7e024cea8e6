pragma ComponentBehavior: Bound
import QtQuick3D

// A white ring painted on the ground, as short raised segments (centimetre units, radius in metres).
Node {
    id: ring

    property real radius: 5
    readonly property int segments: 72

    Repeater3D {
        model: ring.segments
        Model {
            required property int index
            readonly property real angle: index * 2 * Math.PI / ring.segments
            source: "#Cube"
            position: Qt.vector3d(Math.cos(angle) * ring.radius * 100, 3, -Math.sin(angle) * ring.radius * 100)
            eulerRotation.y: angle * 180 / Math.PI
            // Local x runs outwards, local z along the ring; segments overlap slightly to close it.
            scale: Qt.vector3d(0.18, 0.05, ring.radius * 2 * Math.PI / ring.segments * 1.1)
            materials: DefaultMaterial { diffuseColor: "#f4f4f0" }
        }
    }
}
