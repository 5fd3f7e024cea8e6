import QtQuick
import Pelmora
import PlanningTest

// The training run 75 s in (answering), a closed route of four waypoints, the form half filled,
// with the question panel at the right.
Item {
    id: root
    MapView {
        id: map
        anchors.fill: parent
        services: PlanningWorld.stores.mapServices
        registry: PlanningWorld.stores.registry
        center: Qt.point(118.8, 32.05)
        zoom: 17
    }
    Loader { id: config; anchors.fill: parent; active: false; sourceComponent: PathPlanningConfig { stores: PlanningWorld.stores } }
    Loader { id: side; anchors.fill: parent; active: false; sourceComponent: PathPlanningTrain { stores: PlanningWorld.stores } }
    Timer {
        running: true
        interval: 50
        onTriggered: {
            PlanningWorld.stores.routeEditor.init(map)
            PlanningWorld.stores.router.navigate("/edu/gcs-planning/4/train")
            config.active = true
            side.active = true
            const t = PlanningWorld.rectangle()
            PlanningWorld.respond("/train/v1/routePlanQuestions/4", 200, { "data": { "id": 4, "content": t.content, "param": t.param, "imageUrl": "" } })
            PlanningWorld.drawRoute(4)
            PlanningWorld.stores.planningRun.horizontal = 5
            PlanningWorld.stores.planningRun.swerve = "停止转弯"
            PlanningWorld.advance(75000)
        }
    }
}
