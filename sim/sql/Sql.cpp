#include "sql/Sql.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcSql, "pelmora.sim.sql")

namespace sim {

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        qCWarning(lcSql) << "prepare failed:" << q.lastError().text();
        return q;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qCWarning(lcSql) << "query failed:" << q.lastError().text();
    return q;
}

} // namespace sim
