/*
 * Holds the database layout as one list of table names and column definitions, from which
 * createSchema and dropSchema build their statements. Both walk the list in order and stop at the
 * first error. A table added to the list is therefore created and dropped without further code.
 */
#include "school/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace sim {

namespace {
// Pairs of table name and column list. No foreign keys are declared, so the order of the tables is
// free and SQLite does not check that an id such as teacher_id exists. In return_trips, student_id
// and is_pass may be NULL: no student, and no result yet. The UNIQUE rule of route_answers allows
// one answer per question and account, with role needed because teachers and students are numbered
// separately.
const char *const tables[][2] = {
    {"license_grades", "id INTEGER PRIMARY KEY, name TEXT NOT NULL, sort INTEGER NOT NULL"},
    {"env_grades", "id INTEGER PRIMARY KEY, grade_name TEXT NOT NULL, wind TEXT NOT NULL"},
    {"exam_standards", "id INTEGER PRIMARY KEY, license_grade_id INTEGER NOT NULL, env_grade_id INTEGER NOT NULL, "
                       "type TEXT NOT NULL, name TEXT NOT NULL, value REAL NOT NULL, unit TEXT NOT NULL"},
    {"teachers", "id INTEGER PRIMARY KEY, name TEXT NOT NULL, phone TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, "
                 "avatar TEXT NOT NULL, roles TEXT NOT NULL, wechat_bound INTEGER NOT NULL"},
    {"students", "id INTEGER PRIMARY KEY, name TEXT NOT NULL, sn TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, "
                 "avatar TEXT NOT NULL, license_grade_id INTEGER NOT NULL, teacher_id INTEGER NOT NULL, "
                 "wechat_bound INTEGER NOT NULL"},
    {"drones", "id INTEGER PRIMARY KEY, sn TEXT NOT NULL UNIQUE, name TEXT NOT NULL, model TEXT NOT NULL, "
               "teacher_id INTEGER NOT NULL, is_online INTEGER NOT NULL"},
    {"airfields", "id INTEGER PRIMARY KEY, name TEXT NOT NULL, env_grade_id INTEGER NOT NULL, "
                  "license_grade_id INTEGER NOT NULL, circle1_lng REAL NOT NULL, circle1_lat REAL NOT NULL, "
                  "circle2_lng REAL NOT NULL, circle2_lat REAL NOT NULL, image_url TEXT NOT NULL, "
                  "creator_id INTEGER NOT NULL, create_time INTEGER NOT NULL"},
    {"route_templates", "id INTEGER PRIMARY KEY, title TEXT NOT NULL, image_url TEXT NOT NULL, content TEXT NOT NULL, "
                        "param TEXT NOT NULL, rules TEXT NOT NULL"},
    {"route_questions", "id INTEGER PRIMARY KEY, name TEXT NOT NULL, template_id INTEGER NOT NULL, "
                        "effective_time INTEGER NOT NULL, expire_time INTEGER NOT NULL, param TEXT NOT NULL, "
                        "creator_id INTEGER NOT NULL, create_time INTEGER NOT NULL"},
    {"route_answers", "id INTEGER PRIMARY KEY, question_id INTEGER NOT NULL, role TEXT NOT NULL, "
                      "account_id INTEGER NOT NULL, body TEXT NOT NULL, is_pass INTEGER NOT NULL, errors TEXT NOT NULL, "
                      "create_time INTEGER NOT NULL, UNIQUE(question_id, role, account_id)"},
    {"return_trips", "id INTEGER PRIMARY KEY, drone_id INTEGER NOT NULL, home_lng REAL NOT NULL, "
                     "home_lat REAL NOT NULL, lost_lng REAL NOT NULL, lost_lat REAL NOT NULL, "
                     "lost_height REAL NOT NULL, teacher_id INTEGER NOT NULL, student_id INTEGER, "
                     "train_type INTEGER NOT NULL, is_pass INTEGER, create_time INTEGER NOT NULL"},
    {"files", "name TEXT PRIMARY KEY, mime TEXT NOT NULL, size INTEGER NOT NULL, type TEXT NOT NULL, "
              "create_time INTEGER NOT NULL"},
};

// Runs one statement; error may be null and is written only on failure.
bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}
} // namespace

// Can run at every start, since existing tables are left as they are. For the same reason a
// changed column list does not reach an existing database until its tables are dropped.
bool createSchema(QSqlDatabase &db, QString *error)
{
    for (const auto &t : tables) {
        // Names and columns are put into the text because SQL cannot bind them as values; they
        // come from the constant list above.
        if (!exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(QLatin1String(t[0]), QLatin1String(t[1])),
                  error))
            return false;
    }
    return true;
}

// Deletes the rows along with the tables, and needs createSchema afterwards before the database
// can be used again.
bool dropSchema(QSqlDatabase &db, QString *error)
{
    for (const auto &t : tables) {
        if (!exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t[0])), error))
            return false;
    }
    return true;
}

} // namespace sim
