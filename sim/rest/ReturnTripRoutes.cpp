/*
 * Lists and creates records of return-trip exercises. Listing builds one SQL statement from the
 * caller's role and the optional filters, then turns each row into JSON with the names of its
 * drone and student. Creating first checks the form and ranges of the fields, then whether
 * teacher, student and drone belong together, and only then lets School store the record.
 */
#include "rest/Routes.h"

#include "rest/Envelope.h"
#include "sql/Sql.h"

#include <QSqlQuery>

namespace sim {

namespace {
// Reads the current row by index, so the numbers must follow the column order of the SELECT in
// listRecords.
QJsonObject recordJson(const School &school, const QSqlQuery &q)
{
    const qint64 droneId = q.value(1).toLongLong();
    // Looked up for each row; a drone that is not found leaves its sn and name empty, and the
    // record is still listed.
    const auto drone = school.droneById(droneId);
    // Kept as a QVariant because the column may be null; toLongLong alone would turn that into 0.
    // A null becomes JSON null with an empty studentName.
    const QVariant studentId = q.value(8);
    const auto student = studentId.isNull() ? std::nullopt : school.account(Role::Student, studentId.toLongLong());
    // is_pass has three states: null gives judged false and isPass false, 0 gives judged true and
    // isPass false, 1 gives both true.
    return QJsonObject{{QStringLiteral("id"), q.value(0).toLongLong()},
                       {QStringLiteral("droneId"), droneId},
                       {QStringLiteral("droneSn"), drone ? drone->sn : QString()},
                       {QStringLiteral("droneName"), drone ? drone->name : QString()},
                       {QStringLiteral("homeLng"), q.value(2).toDouble()},
                       {QStringLiteral("homeLat"), q.value(3).toDouble()},
                       {QStringLiteral("lostLng"), q.value(4).toDouble()},
                       {QStringLiteral("lostLat"), q.value(5).toDouble()},
                       {QStringLiteral("lostHeight"), q.value(6).toDouble()},
                       {QStringLiteral("teacherId"), q.value(7).toLongLong()},
                       {QStringLiteral("studentId"), studentId.isNull() ? QJsonValue() : QJsonValue(studentId.toLongLong())},
                       {QStringLiteral("studentName"), student ? student->name : QString()},
                       {QStringLiteral("trainType"), q.value(9).toInt()},
                       {QStringLiteral("judged"), !q.value(10).isNull()},
                       {QStringLiteral("isPass"), q.value(10).toInt() == 1},
                       {QStringLiteral("createTime"), q.value(11).toLongLong()}};
}

HttpReply listRecords(RestContext &ctx, const HttpRequest &request, const Account &caller)
{
    QueryFields query(request, {QStringLiteral("pageNum"), QStringLiteral("pageSize"), QStringLiteral("startTimeBegin"),
                                QStringLiteral("startTimeEnd"), QStringLiteral("studentId"), QStringLiteral("droneId"),
                                QStringLiteral("trainType")});
    const PageArgs pageArgs = query.pageArgs();
    // Serves as the upper limit for ids and times alike; up to 2^53 a double holds each integer
    // exactly.
    constexpr qint64 maxId = Q_INT64_C(1) << 53;
    const qint64 begin = query.integer(QStringLiteral("startTimeBegin"), 0, 0, maxId);
    // Without time filters the range runs from 0 to maxId, so the two time conditions can stay in
    // the statement unconditionally.
    const qint64 end = query.integer(QStringLiteral("startTimeEnd"), maxId, 0, maxId);
    const qint64 studentId = query.integer(QStringLiteral("studentId"), 0, 1, maxId);
    const qint64 droneId = query.integer(QStringLiteral("droneId"), 0, 1, maxId);
    const qint64 trainType = query.integer(QStringLiteral("trainType"), 0, 1, 99);
    if (query.error())
        return *query.error();

    QString sql = QStringLiteral("SELECT id, drone_id, home_lng, home_lat, lost_lng, lost_lat, lost_height, teacher_id, "
                                 "student_id, train_type, is_pass, create_time FROM return_trips "
                                 "WHERE create_time >= ? AND create_time <= ?");
    // The order of the values must follow the question marks, so each added condition appends its
    // value right away.
    QVariantList values{begin, end};
    // Teachers see the records of their exercises, students their own.
    sql += caller.role == Role::Teacher ? QStringLiteral(" AND teacher_id = ?") : QStringLiteral(" AND student_id = ?");
    // Comes before the optional filters and cannot be replaced by them: a student 5 asking for
    // studentId 9 gets both conditions and so no rows.
    values << caller.id;
    // 0 means the filter was not given. For teacher 4 with droneId 7 the statement gains
    // teacher_id and drone_id conditions, and the values are 0, 2^53, 4, 7. The column names are
    // fixed here; only the values come from the client.
    for (const auto &[column, value] : {std::pair{"student_id", studentId}, {"drone_id", droneId}, {"train_type", trainType}}) {
        if (value) {
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
            values << value;
        }
    }
    // The id settles the order of records with equal times, so they do not shift between pages.
    sql += QStringLiteral(" ORDER BY create_time DESC, id DESC");
    QJsonArray records;
    QSqlQuery q = runSql(ctx.school.db(), sql, values);
    while (q.next())
        records.append(recordJson(ctx.school, q));
    return ok(page(records, pageArgs));
}

HttpReply createRecord(RestContext &ctx, const HttpRequest &request, const Account &caller)
{
    const auto parsed = jsonBody(request);
    if (const auto *error = std::get_if<HttpReply>(&parsed))
        return *error;
    BodyFields in(std::get<QJsonObject>(parsed),
                  {QStringLiteral("droneId"), QStringLiteral("homeLng"), QStringLiteral("homeLat"), QStringLiteral("lostLng"),
                   QStringLiteral("lostLat"), QStringLiteral("lostHeight"), QStringLiteral("teacherId"),
                   QStringLiteral("studentId"), QStringLiteral("trainType")});
    School::ReturnTripInput r;
    r.droneId = in.integer(QStringLiteral("droneId"));
    r.homeLng = in.number(QStringLiteral("homeLng"));
    r.homeLat = in.number(QStringLiteral("homeLat"));
    r.lostLng = in.number(QStringLiteral("lostLng"));
    r.lostLat = in.number(QStringLiteral("lostLat"));
    r.lostHeight = in.number(QStringLiteral("lostHeight"));
    r.teacherId = in.integer(QStringLiteral("teacherId"));
    // Passing false makes this the one optional field; the code below treats 0 as no student.
    r.studentId = in.integer(QStringLiteral("studentId"), false);
    // Kept in 64 bits until its range is checked, so that narrowing to int cannot turn a huge
    // value into a valid type.
    const qint64 trainType = in.integer(QStringLiteral("trainType"));
    if (in.error())
        return *in.error();
    if (std::abs(r.homeLng) > 180 || std::abs(r.lostLng) > 180 || std::abs(r.homeLat) > 90 || std::abs(r.lostLat) > 90)
        return badRequest(QStringLiteral("坐标超出范围"));
    // Limits the size in both directions, so -50 passes, and so does exactly 10000.
    if (std::abs(r.lostHeight) > 10000)
        return badRequest(QStringLiteral("失联高度超出范围"));
    if (trainType < 1 || trainType > 3)
        return badRequest(QStringLiteral("训练类型无效"));
    // has() tells a missing studentId from one sent as 0: the first is allowed, the second
    // refused.
    if (in.has(QStringLiteral("studentId")) && r.studentId < 1)
        return badRequest(QStringLiteral("学员编号无效"));
    r.trainType = int(trainType);

    // The teacher of the record is the caller, or the caller's teacher; a student records for themself.
    if (r.teacherId != caller.teacherId)
        return forbidden(QStringLiteral("只能为本人或本人的教员创建记录"));
    if (caller.role == Role::Student) {
        // A student may leave the id out or send their own; another id is refused.
        if (r.studentId && r.studentId != caller.id)
            return forbidden(QStringLiteral("学员只能为自己创建记录"));
        // Filled in even when left out, because listRecords finds a student's records by this
        // column.
        r.studentId = caller.id;
    } else if (r.studentId) {
        // A teacher may leave the student out. One that is named must belong to the same teacher
        // as the record.
        const auto student = ctx.school.account(Role::Student, r.studentId);
        if (!student || student->teacherId != r.teacherId)
            return badRequest(QStringLiteral("学员不存在或不属于该教员"));
    }
    const auto drone = ctx.school.droneById(r.droneId);
    // An unknown drone and one of another teacher get the same reply.
    if (!drone || drone->teacherId != r.teacherId)
        return badRequest(QStringLiteral("无人机不存在或不属于该教员"));
    if (!drone->isOnline)
        return badRequest(QStringLiteral("无人机不在线"));
    return ok(ctx.school.createReturnTrip(r));
}
} // namespace

void addReturnTripRoutes(RestContext &ctx)
{
    ctx.addSigned("GET", QStringLiteral("/api/train/v1/returnTrips"),
                  [&ctx](const HttpRequest &request, const Account &caller) { return listRecords(ctx, request, caller); });
    ctx.addSigned("POST", QStringLiteral("/api/train/v1/returnTrips"),
                  [&ctx](const HttpRequest &request, const Account &caller) { return createRecord(ctx, request, caller); });
}

} // namespace sim
