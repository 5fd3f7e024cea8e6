#pragma once

#include <QSqlDatabase>
#include <QString>

namespace sim {

// Creates the tables that do not exist yet.
bool createSchema(QSqlDatabase &db, QString *error);
// Removes every table (before seeding the demo school again).
bool dropSchema(QSqlDatabase &db, QString *error);

} // namespace sim
