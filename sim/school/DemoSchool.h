#pragma once

#include <QString>

namespace sim {

class School;
struct SimSettings;

// The demo flying school at Zhongshan, Nanjing: grades, exam standards, two teachers, six students, drones,
// training fields, route templates with diagrams and route-planning questions.
bool seedDemoSchool(School &school, const SimSettings &settings, QString *error);

// Serials of the seeded drones and logins of the seeded accounts, for the demo and the tests.
namespace demo {
inline const QString teacherPhone = QStringLiteral("13857120001");
inline const QString secondTeacherPhone = QStringLiteral("13857120002");
} // namespace demo

} // namespace sim
