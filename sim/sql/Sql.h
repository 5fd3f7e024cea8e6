#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

namespace sim {

// Prepares sql with positional "?" placeholders, binds values in order and executes it.
// Outside input only ever reaches SQL as bound values.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

} // namespace sim
