#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace pelmora {

// The built-in practice field, for simulated flight when no school field is chosen (signed out or
// offline): a field record in the training service's form, and exam standards per licence grade
// and environment grade in the form of the service's standard lists.
namespace practicefield {

QString id(); // "practice"
// The licence grades and environment grades, in the order the indices below use.
QStringList licenceGrades(); // "视距内驾驶员", "超视距驾驶员", "教员"
QStringList environmentGrades(); // "一级", "二级", "三级"
// The field record: two circle centres (WGS-84) 2 × radius apart along east, as a field the
// service lists for the given grades (indices from 0).
QJsonObject record(int licence, int environment);
// The standards the exam uses for the grades: [{"name", "value"}, ...].
QJsonArray standards(int licence, int environment);
double circleRadius(int licence);

} // namespace practicefield
} // namespace pelmora
