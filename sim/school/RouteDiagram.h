#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

namespace sim {

// A PNG picture of a route task: the take-off star, the numbered waypoints (in a unit square, y down),
// the legs between them and the exam seat below.
QByteArray paintRouteDiagram(const QList<QPointF> &waypoints, bool closed, const QString &title);

} // namespace sim
