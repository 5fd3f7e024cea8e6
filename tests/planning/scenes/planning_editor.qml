import QtQuick
import Pelmora
import PlanningTest

// The teacher's question editor with the rectangle template chosen and a period set.
Item {
    Item { id: host; anchors.fill: parent }
    GcsPlanningView { id: view; x: 900; y: 20; width: 340; stores: PlanningWorld.stores }
    Timer {
        running: true
        interval: 50
        onTriggered: {
            ConsoleLayers.modalHost = host
            PlanningWorld.respond("/train/v1/routePlanQuestions", 200, { "data": { "records": [] } })
            PlanningWorld.stores.bus.emit("showModal@gcsPlanningEditor")
            PlanningWorld.respond("/train/v1/routeTemplates", 200, { "data": [
                { "id": 1, "title": "矩形闭合航线" }, { "id": 2, "title": "折线巡检航线" }, { "id": 3, "title": "三角形测绘航线" }] })
            view.editor.select(1)
            PlanningWorld.respond("/train/v1/routeTemplates/1", 200, { "data": PlanningWorld.rectangle() })
            view.editor.form.setPeriodText("2026-03-01", "2026-03-31")
        }
    }
}
