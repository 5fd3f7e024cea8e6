/*
 * Lists, reads, creates, changes and deletes training fields. The reading routes ignore the
 * caller's role, while the writing ones first require a teacher. Create and update share
 * readField, which lays the body's members over a base record, empty or stored, and checks the
 * result as a whole, so a partial update is held to the same rules as a creation. The handlers
 * capture ctx by reference, so it must outlive the registered routes.
 */
#include "rest/Routes.h"

#include "geo/Geo.h"
#include "rest/Envelope.h"
#include "sql/Sql.h"

#include <QDateTime>
#include <QSqlQuery>
#include <cmath>

namespace sim {

namespace {
// The members a body may contain; others, such as id, are refused by BodyFields. A new member has
// to be added here and also in fieldJson, readField, columnValues and both SQL statements.
const QStringList fieldKeys = {QStringLiteral("name"),       QStringLiteral("envGradeId"), QStringLiteral("licenseGradeId"),
                               QStringLiteral("circle1Lng"), QStringLiteral("circle1Lat"), QStringLiteral("circle2Lng"),
                               QStringLiteral("circle2Lat"), QStringLiteral("imageUrl")};

// Centres may differ from two exam radii by the rounding the station applies plus its tolerance.
constexpr double centreDistanceTolerance = 1.0;

QJsonObject fieldJson(const RestContext &ctx, const FieldRecord &f)
{
    // The picture address goes through publicUrl on its way out and through storedUrl on its way
    // in, so a record should hold only the stored form.
    return QJsonObject{{QStringLiteral("id"), f.id},
                       {QStringLiteral("name"), f.name},
                       {QStringLiteral("envGradeId"), f.envGradeId},
                       {QStringLiteral("licenseGradeId"), f.licenseGradeId},
                       {QStringLiteral("circle1Lng"), f.circle1Lng},
                       {QStringLiteral("circle1Lat"), f.circle1Lat},
                       {QStringLiteral("circle2Lng"), f.circle2Lng},
                       {QStringLiteral("circle2Lat"), f.circle2Lat},
                       {QStringLiteral("imageUrl"), ctx.publicUrl(f.imageUrl)}};
}

bool exists(const School &school, const char *table, qint64 id)
{
    // A table name cannot be bound to a placeholder, so it is pasted into the statement. Pass only
    // fixed names, as the callers here do.
    QSqlQuery q = runSql(school.db(), QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id});
    return q.next();
}

// Reads the body's members over base (all required when creating) and checks the whole record.
std::variant<FieldRecord, HttpReply> readField(RestContext &ctx, const HttpRequest &request, FieldRecord base, bool creating)
{
    const auto parsed = jsonBody(request);
    if (const auto *error = std::get_if<HttpReply>(&parsed))
        return *error;
    const QJsonObject &body = std::get<QJsonObject>(parsed);
    BodyFields in(body, fieldKeys);
    // When creating, a member is read even if absent, which makes BodyFields report it as missing.
    // When updating, an absent member keeps its value from base, while one sent as null counts as
    // given and is refused.
    const auto given = [&](const char *key) { return creating || body.contains(QLatin1String(key)); };
    if (given("name"))
        base.name = in.text(QStringLiteral("name"));
    if (given("envGradeId"))
        base.envGradeId = in.integer(QStringLiteral("envGradeId"));
    if (given("licenseGradeId"))
        base.licenseGradeId = in.integer(QStringLiteral("licenseGradeId"));
    if (given("circle1Lng"))
        base.circle1Lng = in.number(QStringLiteral("circle1Lng"));
    if (given("circle1Lat"))
        base.circle1Lat = in.number(QStringLiteral("circle1Lat"));
    if (given("circle2Lng"))
        base.circle2Lng = in.number(QStringLiteral("circle2Lng"));
    if (given("circle2Lat"))
        base.circle2Lat = in.number(QStringLiteral("circle2Lat"));
    if (body.contains(QStringLiteral("imageUrl"))) {
        // The picture is optional even when creating. Null and empty text are both accepted by the
        // reader and reach storedUrl as an empty string.
        const auto stored = ctx.storedUrl(in.text(QStringLiteral("imageUrl"), false, true));
        if (stored)
            base.imageUrl = *stored;
        else
            in.fail(imageUrlRefusal());
    }
    // Must come before the checks below: after a failed read, base holds neutral values such as 0,
    // which would be judged as if the client had sent them.
    if (in.error())
        return *in.error();

    if (base.name.size() > 50)
        return badRequest(QStringLiteral("场地名称不能超过50个字"));
    if (!exists(ctx.school, "env_grades", base.envGradeId))
        return badRequest(QStringLiteral("环境等级不存在"));
    if (!exists(ctx.school, "license_grades", base.licenseGradeId))
        return badRequest(QStringLiteral("执照等级不存在"));
    // Tested before the distance is computed, so distanceMetres gets only coordinates within
    // range.
    for (double lng : {base.circle1Lng, base.circle2Lng})
        if (lng < -180 || lng > 180)
            return badRequest(QStringLiteral("经度超出范围"));
    for (double lat : {base.circle1Lat, base.circle2Lat})
        if (lat < -90 || lat > 90)
            return badRequest(QStringLiteral("纬度超出范围"));

    // The standard is looked up by the name of the environment grade, not its id, so the name has
    // to be fetched first.
    QSqlQuery grade = runSql(ctx.school.db(), QStringLiteral("SELECT grade_name FROM env_grades WHERE id = ?"), {base.envGradeId});
    const QString envName = grade.next() ? grade.value(0).toString() : QString();
    const auto radius = ctx.school.standardValue({base.licenseGradeId, envName, QStringLiteral("8字"), QStringLiteral("8字圆圈半径")});
    // Without a standard radius for these grades the distance is not checked. Otherwise the
    // centres must lie two radii apart: a radius of 6 m asks for 12 m, and 11 m to 13 m pass.
    if (radius) {
        const double distance = geo::distanceMetres({base.circle1Lng, base.circle1Lat}, {base.circle2Lng, base.circle2Lat});
        if (std::fabs(distance - 2 * *radius) > centreDistanceTolerance)
            return badRequest(QStringLiteral("两圆心距离不满足要求：应为%1米，实际%2米")
                                  .arg(2 * *radius)
                                  .arg(distance, 0, 'f', 2));
    }
    return base;
}

// The order must match the columns in both the INSERT and the UPDATE. Callers append their further
// parameters after these eight.
QVariantList columnValues(const FieldRecord &f)
{
    return {f.name, f.envGradeId, f.licenseGradeId, f.circle1Lng, f.circle1Lat, f.circle2Lng, f.circle2Lat, f.imageUrl};
}
} // namespace

void addFieldRoutes(RestContext &ctx)
{
    const QString list = QStringLiteral("/api/train/v1/airfields");
    const QString one = QStringLiteral("/api/train/v1/airfields/{id}");

    ctx.addSigned("GET", list, [&ctx](const HttpRequest &request, const Account &) {
        QueryFields query(request, {QStringLiteral("pageNum"), QStringLiteral("pageSize")});
        // Has to run before error() is looked at, because reading the parameters is what records a
        // bad number.
        const PageArgs pageArgs = query.pageArgs();
        if (query.error())
            return *query.error();
        QJsonArray records;
        // Every field is loaded and converted before page cuts out the slice, so the cost follows
        // the size of the table, not of the page. The fixed order keeps a record from changing
        // pages between requests while the table is unchanged.
        QSqlQuery q = runSql(ctx.school.db(), QStringLiteral("SELECT id FROM airfields ORDER BY id"));
        while (q.next())
            if (const auto f = ctx.school.field(q.value(0).toLongLong()))
                records.append(fieldJson(ctx, *f));
        return ok(page(records, pageArgs));
    });
    ctx.addSigned("GET", one, [&ctx](const HttpRequest &request, const Account &) {
        const auto id = idArgument(request);
        // An id that idArgument does not accept and an id without a record get the same 404.
        const auto f = id ? ctx.school.field(*id) : std::nullopt;
        return f ? ok(fieldJson(ctx, *f)) : notFound(QStringLiteral("场地不存在"));
    });
    ctx.addSigned("POST", list, [&ctx](const HttpRequest &request, const Account &caller) {
        if (caller.role != Role::Teacher)
            return teachersOnlyReply();
        // Starts from an empty record with creating set, so all members except imageUrl are
        // required.
        const auto read = readField(ctx, request, FieldRecord{}, true);
        if (const auto *error = std::get_if<HttpReply>(&read))
            return *error;
        // The creator and creation time follow the shared values; the UPDATE below leaves both
        // columns alone.
        QSqlQuery q = runSql(ctx.school.db(), QStringLiteral(
            "INSERT INTO airfields (name, env_grade_id, license_grade_id, circle1_lng, circle1_lat, circle2_lng, "
            "circle2_lat, image_url, creator_id, create_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            columnValues(std::get<FieldRecord>(read)) << caller.id << QDateTime::currentMSecsSinceEpoch());
        // Reads the new row back, so the reply shows what the database holds; if no row is found,
        // the client gets a 500.
        const auto stored = ctx.school.field(q.lastInsertId().toLongLong());
        return stored ? ok(fieldJson(ctx, *stored)) : jsonError(500, 500, QStringLiteral("保存失败"));
    });
    ctx.addSigned("PUT", one, [&ctx](const HttpRequest &request, const Account &caller) {
        if (caller.role != Role::Teacher)
            return teachersOnlyReply();
        const auto id = idArgument(request);
        const auto current = id ? ctx.school.field(*id) : std::nullopt;
        if (!current)
            return notFound(QStringLiteral("场地不存在"));
        // Starts from the stored record, and the merged result is checked in full: moving one
        // circle alone is refused if the distance no longer fits the standard.
        const auto read = readField(ctx, request, *current, false);
        if (const auto *error = std::get_if<HttpReply>(&read))
            return *error;
        // The id is appended last to fill the placeholder in the WHERE clause.
        runSql(ctx.school.db(), QStringLiteral(
            "UPDATE airfields SET name = ?, env_grade_id = ?, license_grade_id = ?, circle1_lng = ?, circle1_lat = ?, "
            "circle2_lng = ?, circle2_lat = ?, image_url = ? WHERE id = ?"),
            columnValues(std::get<FieldRecord>(read)) << *id);
        return ok(fieldJson(ctx, *ctx.school.field(*id)));
    });
    ctx.addSigned("DELETE", one, [&ctx](const HttpRequest &request, const Account &caller) {
        if (caller.role != Role::Teacher)
            return teachersOnlyReply();
        const auto id = idArgument(request);
        // A DELETE that matches no row is not an error in SQL, so the 404 has to come from this
        // lookup.
        if (!id || !ctx.school.field(*id))
            return notFound(QStringLiteral("场地不存在"));
        runSql(ctx.school.db(), QStringLiteral("DELETE FROM airfields WHERE id = ?"), {*id});
        return ok();
    });
}

} // namespace sim
