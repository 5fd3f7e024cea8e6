#pragma once

// The small world of the route-planning screens' Qt Quick tests and scene renderers: the screens'
// shared world with the real planning store and run, shared values and route editor (no map). QML reaches it as the "PlanningWorld" singleton.

#include "app/SharedValues.h"
#include "map/RouteEditor.h"
#include "planning/PathPlanningStore.h"
#include "planning/PlanningRun.h"
#include "support/StoresWorld.h"

namespace planningtest {

inline QJsonObject rectangleTemplate()
{
    return {{"id", 1},
            {"title", "矩形闭合航线"},
            {"imageUrl", ""},
            {"content", "<p>在起飞点正前方规划一条<b>闭合矩形航线</b>，共 $n1$ 个航点。</p>"
                        "<p>各航点飞行高度均为 $h1$ 米，每个航点悬停 $t1$ 秒。</p>"
                        "<p>水平速度 $v1$ 米/秒，转弯方式为 $m1$。<script>alert(1)</script></p>"},
            {"param", QJsonObject{{"n1", 4}, {"h1", 30}, {"t1", 5}, {"v1", 5}, {"m1", "停止转弯"}}}};
}

class PlanningWorld : public testsupport::StoresWorld {
    Q_OBJECT
public:
    PlanningWorld()
    {
        m_stores.sharedValues = &m_shared;
        m_stores.routeEditor = &m_editor;
        m_stores.pathPlanningStore = &m_store;
        m_stores.planningRun = &m_run;
        // As the composition root wires it: another account empties the list.
        connect(&service.session, &pelmora::SessionStore::userInfoChanged, &m_store, &pelmora::PathPlanningStore::forgetAccount);
    }

    Q_INVOKABLE QJsonObject rectangle() const { return rectangleTemplate(); }
    // Places the take-off point (the map's centre) and n waypoints about 50 m apart eastwards;
    // the route editor must have been given a map.
    Q_INVOKABLE void drawRoute(int waypoints)
    {
        m_editor.reset();
        m_editor.start();
        for (int i = 1; i <= waypoints; ++i)
            m_editor.addWaypoint(QPointF(118.8 + i * 0.0005, 32.05));
    }

private:
    pelmora::SharedValues m_shared;
    pelmora::RouteEditor m_editor{service.clock, &m_bus};
    pelmora::PathPlanningStore m_store{service.rest};
    pelmora::PlanningRun m_run{service.clock, m_store, m_common, service.session, m_toasts, m_shared,
                               [] { return testsupport::kWorldNowMs; }};
};

} // namespace planningtest
