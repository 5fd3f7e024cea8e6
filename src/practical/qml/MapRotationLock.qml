import QtQuick
import Pelmora

// Keeps the map's rotation in step with the training's lock: locking disables rotation by mouse
// and touch, unlocking allows it again. Lives with the root screen, so a screen that goes still
// unlocks the map.
Item {
    id: lock
    required property NamedObjectRegistry registry
    required property TrainingSession training
    property var map: null

    function apply() {
        if (!map)
            return
        if (training.rotationLocked)
            map.disableRotate()
        else
            map.enableRotate()
    }

    Connections {
        target: lock.training
        function onRotationLockedChanged() { lock.apply() }
    }
    Component.onCompleted: registry.get("map", function (map) {
        lock.map = map
        if (lock.training.rotationLocked)
            lock.apply()
    })
}
