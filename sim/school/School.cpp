/*
 * Keeps the school's data in an SQLite file and hands it out as records and JSON. open has to
 * succeed first: it prepares the folder, connection and tables and seeds the demo school when
 * there are no teachers; the other methods then query the shared connection m_db. Teachers and
 * students live in two tables but share the Account type, with Role choosing table, login column
 * and column list. Readers fetch columns by position, so each SELECT list and its reader must
 * change together. Exam standards pass through examStandards, which also supplies the measures of
 * a field.
 */
#include "school/School.h"

#include "auth/PasswordHash.h"
#include "school/DemoSchool.h"
#include "school/Schema.h"
#include "school/SimSettings.h"
#include "sql/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace sim {

namespace {
// Table and column names cannot be bound as SQL values, so they are chosen from these fixed words
// and never come from a caller's text.
const char *roleTable(Role role) { return role == Role::Teacher ? "teachers" : "students"; }
const char *loginColumn(Role role) { return role == Role::Teacher ? "phone" : "sn"; }

// Both lists give seven columns in the order readAccount expects. A teacher has no teacher or
// licence column, so the teacher's own id and 0 stand in their places.
QString accountColumns(Role role)
{
    return role == Role::Teacher ? QStringLiteral("id, name, phone, id, 0, avatar, wechat_bound")
                                 : QStringLiteral("id, name, sn, teacher_id, license_grade_id, avatar, wechat_bound");
}

// The query must already stand on a row and have been built with accountColumns for the same role.
Account readAccount(Role role, const QSqlQuery &q)
{
    Account a;
    a.role = role;
    a.id = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    a.login = q.value(2).toString();
    a.teacherId = q.value(3).toLongLong();
    a.licenseGradeId = q.value(4).toLongLong();
    a.avatar = q.value(5).toString();
    a.wechatBound = q.value(6).toBool();
    return a;
}

// Order relied on by readDrone.
const QString droneColumns = QStringLiteral("id, sn, name, teacher_id, is_online");

Drone readDrone(const QSqlQuery &q)
{
    return Drone{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
                 q.value(4).toBool()};
}

// Takes the query by value because next() moves it; no rows give an empty list.
QList<Drone> readDrones(QSqlQuery q)
{
    QList<Drone> out;
    while (q.next())
        out.append(readDrone(q));
    return out;
}
} // namespace

// Qt keeps connections in a table by name for the whole process, so a random name lets several
// School objects exist side by side.
School::School(QObject *parent) : QObject(parent)
{
    m_connection = QStringLiteral("school-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

School::~School()
{
    // The order matters: removeDatabase expects that no handle to the connection is left, so m_db
    // is closed and replaced by an empty handle first.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

// Returns false as soon as a step fails. With reseed the existing data is thrown away and the demo
// school is built anew.
bool School::open(const QString &dataDir, const SimSettings &settings, bool reseed, QString *error)
{
    m_dataDir = dataDir;
    // mkpath also succeeds when the folder already exists; SQLite itself would not create it.
    if (!QDir().mkpath(dataDir)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(dataDir);
        return false;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(QDir(dataDir).filePath(QStringLiteral("school.sqlite")));
    if (!m_db.open()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    // In write-ahead mode readers and a writer do not block each other.
    runSql(m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
    if (reseed) {
        if (!dropSchema(m_db, error))
            return false;
        // The files table has just been dropped, so the uploaded files would have no records any
        // more.
        QDir(QDir(dataDir).filePath(QStringLiteral("uploads"))).removeRecursively();
    }
    // Needed after a drop as well as for a new file; otherwise it changes nothing.
    if (!createSchema(m_db, error))
        return false;
    QSqlQuery count = runSql(m_db, QStringLiteral("SELECT COUNT(*) FROM teachers"));
    // Seeds a new or just emptied database. One teacher is enough to leave existing data alone.
    if (count.next() && count.value(0).toInt() == 0)
        return seedDemoSchool(*this, settings, error);
    return true;
}

// An id is only unique within its role: teacher 1 and student 1 are different accounts.
std::optional<Account> School::account(Role role, qint64 id) const
{
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(accountColumns(role), QLatin1String(roleTable(role))),
                         {id});
    if (!q.next())
        return std::nullopt;
    return readAccount(role, q);
}

// The login is the phone number for a teacher and the serial number for a student. Both columns
// are UNIQUE, so at most one row matches.
std::optional<Account> School::accountByLogin(Role role, const QString &login) const
{
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(accountColumns(role), QLatin1String(roleTable(role)), QLatin1String(loginColumn(role))),
                         {login});
    if (!q.next())
        return std::nullopt;
    return readAccount(role, q);
}

// Teachers are tried first, so a text that is both a teacher's phone and a student's serial finds
// the teacher.
std::optional<Account> School::accountByAnyLogin(const QString &login) const
{
    if (auto teacher = accountByLogin(Role::Teacher, login))
        return teacher;
    return accountByLogin(Role::Student, login);
}

// An unknown id gives false, just like a wrong password, so the caller cannot tell the two apart.
bool School::checkPassword(Role role, qint64 id, const QString &password) const
{
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT password_hash FROM %1 WHERE id = ?").arg(QLatin1String(roleTable(role))), {id});
    return q.next() && verifyPassword(password, q.value(0).toString());
}

// Booleans are stored as 0 or 1; an unknown id changes no row.
void School::setWechatBound(Role role, qint64 id, bool bound)
{
    runSql(m_db, QStringLiteral("UPDATE %1 SET wechat_bound = ? WHERE id = ?").arg(QLatin1String(roleTable(role))),
           {bound ? 1 : 0, id});
}

// Ordered by id so that the list keeps the same order from call to call.
QList<Account> School::studentsOfTeacher(qint64 teacherId) const
{
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT %1 FROM students WHERE teacher_id = ? ORDER BY id").arg(accountColumns(Role::Student)),
                         {teacherId});
    QList<Account> out;
    while (q.next())
        out.append(readAccount(Role::Student, q));
    return out;
}

// The serial is compared exactly; no match gives nullopt.
std::optional<Drone> School::droneBySn(const QString &sn) const
{
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT %1 FROM drones WHERE sn = ?").arg(droneColumns), {sn});
    if (!q.next())
        return std::nullopt;
    return readDrone(q);
}

std::optional<Drone> School::droneById(qint64 id) const
{
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT %1 FROM drones WHERE id = ?").arg(droneColumns), {id});
    if (!q.next())
        return std::nullopt;
    return readDrone(q);
}

QList<Drone> School::dronesOfTeacher(qint64 teacherId) const
{
    return readDrones(runSql(m_db, QStringLiteral("SELECT %1 FROM drones WHERE teacher_id = ? ORDER BY id").arg(droneColumns), {teacherId}));
}

QList<Drone> School::allDrones() const
{
    return readDrones(runSql(m_db, QStringLiteral("SELECT %1 FROM drones ORDER BY id").arg(droneColumns)));
}

// Records the state in the database and emits no signal here. An unknown serial changes nothing.
void School::setDroneOnline(const QString &sn, bool online)
{
    runSql(m_db, QStringLiteral("UPDATE drones SET is_online = ? WHERE sn = ?"), {online ? 1 : 0, sn});
}

// Ordered by the sort column, with the id settling ties, so grades can be rearranged without
// renumbering them.
QJsonArray School::licenseGrades() const
{
    QJsonArray out;
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT id, name, sort FROM license_grades ORDER BY sort, id"));
    while (q.next())
        out.append(QJsonObject{{QStringLiteral("id"), q.value(0).toLongLong()},
                               {QStringLiteral("name"), q.value(1).toString()},
                               {QStringLiteral("sort"), q.value(2).toInt()}});
    return out;
}

// The wind column is handed out under the key description.
QJsonArray School::envGrades() const
{
    QJsonArray out;
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT id, grade_name, wind FROM env_grades ORDER BY id"));
    while (q.next())
        out.append(QJsonObject{{QStringLiteral("id"), q.value(0).toLongLong()},
                               {QStringLiteral("gradeName"), q.value(1).toString()},
                               {QStringLiteral("description"), q.value(2).toString()}});
    return out;
}

// Filters are combined with AND, and a licenseId of 0 or an empty text leaves that filter out; an
// empty query returns the whole table. The licence is matched by id but the environment by its
// grade name.
QJsonArray School::examStandards(const StandardQuery &query) const
{
    // The condition 1 = 1 is always true and lets every filter below start with AND, whichever of
    // them comes first. The inner joins leave out standards whose grade row does not exist.
    QString sql = QStringLiteral(
        "SELECT s.id, s.license_grade_id, l.name, s.env_grade_id, e.grade_name, s.type, s.name, s.value, s.unit "
        "FROM exam_standards s JOIN license_grades l ON l.id = s.license_grade_id "
        "JOIN env_grades e ON e.id = s.env_grade_id WHERE 1 = 1");
    // Values are bound by position, so each must be appended in the same step as its question
    // mark.
    QVariantList values;
    if (query.licenseId != 0) {
        sql += QStringLiteral(" AND s.license_grade_id = ?");
        values << query.licenseId;
    }
    if (!query.envGrade.isEmpty()) {
        sql += QStringLiteral(" AND e.grade_name = ?");
        values << query.envGrade;
    }
    if (!query.type.isEmpty()) {
        sql += QStringLiteral(" AND s.type = ?");
        values << query.type;
    }
    if (!query.name.isEmpty()) {
        sql += QStringLiteral(" AND s.name = ?");
        values << query.name;
    }
    // standardValue takes the first row, so this order also decides which standard wins when
    // several match.
    sql += QStringLiteral(" ORDER BY l.sort, s.env_grade_id, s.id");
    QJsonArray out;
    QSqlQuery q = runSql(m_db, sql, values);
    while (q.next())
        out.append(QJsonObject{{QStringLiteral("id"), q.value(0).toLongLong()},
                               {QStringLiteral("licenseId"), q.value(1).toLongLong()},
                               {QStringLiteral("licenseName"), q.value(2).toString()},
                               {QStringLiteral("envGradeId"), q.value(3).toLongLong()},
                               {QStringLiteral("envGrade"), q.value(4).toString()},
                               {QStringLiteral("type"), q.value(5).toString()},
                               {QStringLiteral("name"), q.value(6).toString()},
                               {QStringLiteral("value"), q.value(7).toDouble()},
                               {QStringLiteral("unit"), q.value(8).toString()}});
    return out;
}

// A query that leaves filters open can match several standards; the one with the lowest licence
// sort, then environment id, then id is used. No match gives nullopt rather than 0.
std::optional<double> School::standardValue(const StandardQuery &query) const
{
    const QJsonArray found = examStandards(query);
    if (found.isEmpty())
        return std::nullopt;
    return found.first().toObject().value(QStringLiteral("value")).toDouble();
}

// Joins the stored position of a field with measures that are not stored with it but looked up for
// its licence and environment grades. A changed standard therefore shows in the next call.
std::optional<FieldRecord> School::field(qint64 id) const
{
    // The LEFT JOIN still returns a field whose environment grade has no row; an inner join would
    // make it look as if the field did not exist.
    QSqlQuery q = runSql(m_db, QStringLiteral(
        "SELECT a.id, a.name, a.env_grade_id, e.grade_name, a.license_grade_id, a.circle1_lng, a.circle1_lat, "
        "a.circle2_lng, a.circle2_lat, a.image_url FROM airfields a LEFT JOIN env_grades e ON e.id = a.env_grade_id "
        "WHERE a.id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    FieldRecord f;
    f.id = q.value(0).toLongLong();
    f.name = q.value(1).toString();
    f.envGradeId = q.value(2).toLongLong();
    f.envGradeName = q.value(3).toString();
    f.licenseGradeId = q.value(4).toLongLong();
    f.circle1Lng = q.value(5).toDouble();
    f.circle1Lat = q.value(6).toDouble();
    f.circle2Lng = q.value(7).toDouble();
    f.circle2Lat = q.value(8).toDouble();
    f.imageUrl = q.value(9).toString();
    // A missing standard becomes NaN, which cannot be mistaken for a real measure of 0. Callers
    // must test with qIsNaN, since NaN compares unequal even to itself.
    const auto standard = [&](const char *type, const char *name) {
        return standardValue({f.licenseGradeId, f.envGradeName, QString::fromUtf8(type), QString::fromUtf8(name)})
            .value_or(qQNaN());
    };
    // The demo's second field, licence 2 and environment 二级, gets radius 5, hOffset 1.5 + 0.5 =
    // 2.0 and midHOffset 1.2 + 0.5 = 1.7.
    f.radius = standard("8字", "8字圆圈半径");
    f.hOffset = standard("8字", "8字水平偏差阈值");
    f.midHOffset = standard("自旋", "自旋水平偏差阈值");
    return f;
}

// Inserts the trip without a result, is_pass staying NULL until setReturnTripResult, then
// announces the same record that it returns.
QJsonObject School::createReturnTrip(const ReturnTripInput &in)
{
    // Taken once so that the row and the returned record carry the same time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A studentId of 0 means no student and is stored as NULL; the record below likewise holds a
    // JSON null instead of 0.
    QSqlQuery q = runSql(m_db, QStringLiteral(
        "INSERT INTO return_trips (drone_id, home_lng, home_lat, lost_lng, lost_lat, lost_height, teacher_id, "
        "student_id, train_type, is_pass, create_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?)"),
        {in.droneId, in.homeLng, in.homeLat, in.lostLng, in.lostLat, in.lostHeight, in.teacherId,
         in.studentId ? QVariant(in.studentId) : QVariant(), in.trainType, now});
    // Must be read from the query that did the insert; it is the id that setReturnTripResult needs
    // later.
    const qint64 id = q.lastInsertId().toLongLong();
    QJsonObject record{{QStringLiteral("id"), id},
                       {QStringLiteral("droneId"), in.droneId},
                       {QStringLiteral("homeLng"), in.homeLng},
                       {QStringLiteral("homeLat"), in.homeLat},
                       {QStringLiteral("lostLng"), in.lostLng},
                       {QStringLiteral("lostLat"), in.lostLat},
                       {QStringLiteral("lostHeight"), in.lostHeight},
                       {QStringLiteral("teacherId"), in.teacherId},
                       {QStringLiteral("studentId"), in.studentId ? QJsonValue(in.studentId) : QJsonValue()},
                       {QStringLiteral("trainType"), in.trainType},
                       {QStringLiteral("createTime"), now}};
    // Listeners get the drone's serial, while the input has only its id. An unknown drone gives an
    // empty serial, and the signal is still sent.
    const auto drone = droneById(in.droneId);
    emit returnTripCreated(drone ? drone->sn : QString(), record);
    return record;
}

// Can be called again to replace an earlier result; an unknown record changes nothing.
void School::setReturnTripResult(qint64 recordId, bool isPass)
{
    runSql(m_db, QStringLiteral("UPDATE return_trips SET is_pass = ? WHERE id = ?"), {isPass ? 1 : 0, recordId});
}

QJsonObject School::droneJson(const Drone &d)
{
    return QJsonObject{{QStringLiteral("id"), d.id},
                       {QStringLiteral("sn"), d.sn},
                       {QStringLiteral("name"), d.name},
                       {QStringLiteral("isOnline"), d.isOnline},
                       {QStringLiteral("teacherId"), d.teacherId}};
}

// Teachers and students share id, name and avatar and differ in the rest, with the login appearing
// as phone or as sn. The password hash is not part of Account and so cannot end up here.
QJsonObject School::accountJson(const Account &a) const
{
    QJsonObject out{{QStringLiteral("id"), a.id}, {QStringLiteral("name"), a.name}, {QStringLiteral("avatar"), a.avatar}};
    if (a.role == Role::Teacher) {
        out.insert(QStringLiteral("phone"), a.login);
        out.insert(QStringLiteral("roles"), QJsonArray{QJsonObject{{QStringLiteral("roleKey"), QStringLiteral("teacher")},
                                                                   {QStringLiteral("roleName"), QStringLiteral("教员")}}});
        // Leaves before the student part, as a teacher's licenseGradeId is just the filler 0.
        return out;
    }
    out.insert(QStringLiteral("sn"), a.login);
    out.insert(QStringLiteral("teacherId"), a.teacherId);
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT id, name FROM license_grades WHERE id = ?"), {a.licenseGradeId});
    // Without a matching grade the licenseGrade key is left out altogether, so readers must allow
    // for its absence.
    if (q.next())
        out.insert(QStringLiteral("licenseGrade"), QJsonObject{{QStringLiteral("id"), q.value(0).toLongLong()},
                                                               {QStringLiteral("name"), q.value(1).toString()}});
    return out;
}

} // namespace sim
