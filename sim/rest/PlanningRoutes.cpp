/*
 * Serves route planning exercises: templates, the questions teachers build from them, and the
 * answers callers submit. A template's param object is the pattern for a question's parameters,
 * and its rules are used only to judge answers. A submitted plan passes through readPlan, is
 * judged against the question and its template, and is stored together with the verdict. Body
 * readers collect a field error that is tested after a group of reads, so values must not be used
 * before that test. The handlers keep a reference to the context, which must outlive them.
 */
#include "rest/Routes.h"

#include "planning/RouteJudge.h"
#include "rest/Envelope.h"
#include "server/SimServer.h"
#include "sql/Sql.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace sim {

namespace {
// Goes into the reply body beside HTTP status 409, so a client can tell a repeated answer by its
// code.
constexpr int alreadyAnsweredCode = 500131;
// Question parameters are counts, heights, times, lengths and speeds.
constexpr double maxParamValue = 100000;

// Text that is not a JSON object, empty text included, gives an empty object and no error.
QJsonObject parseObject(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).object(); }
QString compact(const QJsonValue &v)
{
    // A value that is neither object nor array would come out as "[]", because toArray falls back
    // to an empty array.
    return QString::fromUtf8(v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                                          : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
}

// param holds the default values, whose JSON types steer checkParams. rules goes to the judge
// alone and is left out of the replies built here.
struct Template {
    qint64 id = 0;
    QString title, imageUrl, content;
    QJsonObject param, rules;
};

std::optional<Template> findTemplate(const School &school, qint64 id)
{
    QSqlQuery q = runSql(school.db(), QStringLiteral("SELECT id, title, image_url, content, param, rules FROM route_templates WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    // Read by position, so the order must match the SELECT above and the order of the struct's
    // fields.
    return Template{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    parseObject(q.value(4).toString()), parseObject(q.value(5).toString())};
}

struct Question {
    qint64 id = 0;
    QString name;
    // Both times are milliseconds since the epoch, compared directly with the server clock.
    qint64 templateId = 0, effectiveTime = 0, expireTime = 0;
    QJsonObject param;
};

// readQuestion reads these columns by index, so a change of order here needs the same change
// there.
const QString questionColumns = QStringLiteral("id, name, template_id, effective_time, expire_time, param");

// Reads the row the query stands on; the caller must have had a successful next() first.
Question readQuestion(const QSqlQuery &q)
{
    return Question{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                    q.value(4).toLongLong(), parseObject(q.value(5).toString())};
}

// Does not look at the validity period. The detail endpoint applies visibleTo afterwards, and
// answerQuestion tests the period itself.
std::optional<Question> findQuestion(const School &school, qint64 id)
{
    QSqlQuery q = runSql(school.db(), QStringLiteral("SELECT %1 FROM route_questions WHERE id = ?").arg(questionColumns), {id});
    if (!q.next())
        return std::nullopt;
    return readQuestion(q);
}

// Students see the questions that are valid now; teachers see all.
bool visibleTo(const Account &caller, const Question &question)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Both ends count: with an effectiveTime of 1000 and an expireTime of 2000, a student sees the
    // question at 1000 and at 2000 but not at 2001.
    return caller.role == Role::Teacher || (question.effectiveTime <= now && now <= question.expireTime);
}

QJsonObject questionJson(const RestContext &ctx, const Question &question, bool detail)
{
    // A question whose template is not found is still returned, with an empty imageUrl and, in
    // detail, empty content.
    const auto tpl = findTemplate(ctx.school, question.templateId);
    QJsonObject out{{QStringLiteral("id"), question.id},
                    {QStringLiteral("name"), question.name},
                    {QStringLiteral("templateId"), question.templateId},
                    {QStringLiteral("imageUrl"), tpl ? ctx.publicUrl(tpl->imageUrl) : QString()},
                    {QStringLiteral("effectiveTime"), question.effectiveTime},
                    {QStringLiteral("expireTime"), question.expireTime}};
    if (detail) {
        out.insert(QStringLiteral("content"), tpl ? tpl->content : QString());
        out.insert(QStringLiteral("param"), question.param);
    }
    return out;
}

// A question's parameters: exactly the template's keys, none empty; numbers stay numbers (or numeric text),
// turning methods stay one of the three.
std::optional<QString> checkParams(const QJsonObject &given, const QJsonObject &defaults)
{
    // Walks the template's keys, so a key the client left out is noticed. The first problem found
    // ends the check and names its key.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        const QJsonValue v = given.value(it.key());
        // value() gives an undefined value for a missing key, so missing, null and blank text
        // share one message.
        if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty()))
            return QStringLiteral("请将考题填写完整：%1").arg(it.key());
        // The type of the default decides the test. With a default of 30, the number 45 and the
        // text "45.5" pass, while "abc", -1, true and 100001 are refused.
        if (it->isDouble()) {
            bool isNumber = v.isDouble();
            const double value = v.isString() ? v.toString().toDouble(&isNumber) : v.toDouble();
            // The finite test is needed because text such as "nan" converts successfully, and NaN
            // would slip through both range comparisons.
            if (!isNumber || !std::isfinite(value) || value < 0 || value > maxParamValue)
                return QStringLiteral("参数 %1 必须是 0 到 %2 之间的数字").arg(it.key()).arg(maxParamValue);
        } else if (turningMethods.contains(it->toString()) && !turningMethods.contains(v.toString())) {
            // A default that is itself a turning method marks the parameter as a choice among
            // those methods; no other marker exists in the template.
            return QStringLiteral("参数 %1 必须是转弯方式之一").arg(it.key());
        } else if (!v.isString() && !v.isDouble()) {
            // Remaining defaults accept text or a number of whatever content; booleans, arrays and
            // objects end here.
            return QStringLiteral("参数 %1 格式错误").arg(it.key());
        }
    }
    // The first loop sees only keys of the template, so extra ones need this second pass: with the
    // default key a and the given keys a and b, it reports b.
    for (auto it = given.begin(); it != given.end(); ++it)
        if (!defaults.contains(it.key()))
            return QStringLiteral("模板没有参数 %1").arg(it.key());
    return std::nullopt;
}

HttpReply createQuestion(RestContext &ctx, const HttpRequest &request, const Account &caller)
{
    // Tested before the body is parsed, so a student gets the role refusal even for a malformed
    // body.
    if (caller.role != Role::Teacher)
        return teachersOnlyReply();
    const auto parsed = jsonBody(request);
    if (const auto *error = std::get_if<HttpReply>(&parsed))
        return *error;
    BodyFields in(std::get<QJsonObject>(parsed), {QStringLiteral("name"), QStringLiteral("templateId"), QStringLiteral("effectiveTime"),
                                                  QStringLiteral("expireTime"), QStringLiteral("param")});
    Question q;
    q.name = in.text(QStringLiteral("name"));
    q.templateId = in.integer(QStringLiteral("templateId"));
    q.effectiveTime = in.integer(QStringLiteral("effectiveTime"));
    q.expireTime = in.integer(QStringLiteral("expireTime"));
    q.param = in.object(QStringLiteral("param"));
    // One test covers the five reads above; the range checks below rely on it.
    if (in.error())
        return *in.error();
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    if (q.name.size() > 50)
        return badRequest(QStringLiteral("考题名称不能超过50个字"));
    if (q.effectiveTime < 0)
        return badRequest(QStringLiteral("生效时间不能为负数"));
    // Equal times are allowed. Together with the check above, this also keeps expireTime from
    // being negative.
    if (q.expireTime < q.effectiveTime)
        return badRequest(QStringLiteral("失效时间不能早于生效时间"));
    const auto tpl = findTemplate(ctx.school, q.templateId);
    if (!tpl)
        return badRequest(QStringLiteral("模板不存在"));
    // Needs the template's defaults, so it can only run after the lookup.
    if (const auto problem = checkParams(q.param, tpl->param))
        return badRequest(*problem);
    // The values are bound in the order of the column list. param is stored as the client sent it,
    // so numeric text stays text.
    QSqlQuery insert = runSql(ctx.school.db(), QStringLiteral(
        "INSERT INTO route_questions (name, template_id, effective_time, expire_time, param, creator_id, create_time) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {q.name, q.templateId, q.effectiveTime, q.expireTime, compact(q.param), caller.id, QDateTime::currentMSecsSinceEpoch()});
    // The reply is built from q without reading the row back, so the new id has to be filled in
    // first.
    q.id = insert.lastInsertId().toLongLong();
    return ok(questionJson(ctx, q, true));
}

// Reads points and setting from a body the caller has already begun to read, and also returns an
// error left by the caller's own reads. A faulty point is the exception to that order: it ends the
// loop and is reported at once.
std::variant<RoutePlan, HttpReply> readPlan(BodyFields &in)
{
    RoutePlan plan;
    const QJsonArray points = in.array(QStringLiteral("points"));
    // Used both as the list of fields and by index below, where the order must match the fields of
    // PlannedPoint.
    const QStringList pointKeys = {QStringLiteral("longitude"), QStringLiteral("latitude"), QStringLiteral("height"), QStringLiteral("duration")};
    for (const QJsonValue &v : points) {
        if (!v.isObject())
            return badRequest(QStringLiteral("points 的每一项必须是对象"));
        BodyFields p(v.toObject(), pointKeys);
        PlannedPoint point{p.number(pointKeys[0]), p.number(pointKeys[1]), p.number(pointKeys[2]), p.number(pointKeys[3])};
        if (p.error())
            return *p.error();
        // The limits themselves are valid: longitude 180 and latitude -90 pass, 180.5 does not.
        if (std::abs(point.longitude) > 180 || std::abs(point.latitude) > 90)
            return badRequest(QStringLiteral("航点坐标超出范围"));
        plan.points << point;
    }
    BodyFields s(in.object(QStringLiteral("setting")),
                 {QStringLiteral("horizontal"), QStringLiteral("vertical"), QStringLiteral("swerve"), QStringLiteral("closed")});
    plan.horizontal = s.number(QStringLiteral("horizontal"));
    plan.vertical = s.number(QStringLiteral("vertical"));
    plan.swerve = s.text(QStringLiteral("swerve"));
    plan.closed = s.boolean(QStringLiteral("closed"));
    // Skipped when the setting already has an error, so a failed read of swerve keeps its own
    // message.
    if (!s.error() && !turningMethods.contains(plan.swerve))
        s.fail(QStringLiteral("swerve 必须是转弯方式之一"));
    // The outer body comes before the setting, so a fault in the setting field itself is reported
    // ahead of faults in the keys inside it.
    if (in.error())
        return *in.error();
    if (s.error())
        return *s.error();
    // Comes last, so that an empty list caused by a failed read is reported as that failure.
    if (plan.points.isEmpty())
        return badRequest(QStringLiteral("航线至少需要一个航点"));
    return plan;
}

// Checks the body, then the question and its period, judges the plan and stores the result. The
// verdict is fixed at submission: the control listing reads the stored one and does not judge
// again.
HttpReply answerQuestion(RestContext &ctx, const HttpRequest &request, const Account &caller)
{
    const auto parsed = jsonBody(request, 1024 * 1024);
    if (const auto *error = std::get_if<HttpReply>(&parsed))
        return *error;
    const QJsonObject &body = std::get<QJsonObject>(parsed);
    BodyFields in(body, {QStringLiteral("questionId"), QStringLiteral("beginTime"), QStringLiteral("finishedTime"),
                         QStringLiteral("startPointLongitude"), QStringLiteral("startPointLatitude"), QStringLiteral("imageUrl"),
                         QStringLiteral("points"), QStringLiteral("setting")});
    const qint64 questionId = in.integer(QStringLiteral("questionId"));
    const qint64 beginTime = in.integer(QStringLiteral("beginTime"));
    const qint64 finishedTime = in.integer(QStringLiteral("finishedTime"));
    const double startLng = in.number(QStringLiteral("startPointLongitude"));
    const double startLat = in.number(QStringLiteral("startPointLatitude"));
    const auto imageUrl = ctx.storedUrl(in.text(QStringLiteral("imageUrl"), false, true));
    // Recorded as a field error, not returned here; readPlan hands it back through its test of
    // in.error().
    if (!imageUrl)
        in.fail(imageUrlRefusal());
    // Also settles the errors of the reads above, so the times, the start point and *imageUrl may
    // be used only after this.
    const auto plan = readPlan(in);
    if (const auto *error = std::get_if<HttpReply>(&plan))
        return *error;
    if (std::abs(startLng) > 180 || std::abs(startLat) > 90)
        return badRequest(QStringLiteral("起点坐标超出范围"));
    if (beginTime < 0)
        return badRequest(QStringLiteral("开始时间不能为负数"));
    // These two times come from the client and are compared only with each other; the validity
    // period below is tested against the server clock.
    if (finishedTime < beginTime)
        return badRequest(QStringLiteral("提交时间不能早于开始时间"));
    const auto question = findQuestion(ctx.school, questionId);
    if (!question)
        return notFound(QStringLiteral("考题不存在"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Holds for teachers too, who can see a question outside its period but cannot answer it then.
    if (now < question->effectiveTime || now > question->expireTime)
        return badRequest(QStringLiteral("考题不在有效期内"));
    const auto tpl = findTemplate(ctx.school, question->templateId);
    // With no template found the plan is judged against an empty set of rules.
    const Verdict verdict = judgeRoutePlan(tpl ? tpl->rules : QJsonObject(), question->param, std::get<RoutePlan>(plan));

    QJsonArray errors;
    for (const QString &message : verdict.errors)
        errors.append(QJsonObject{{QStringLiteral("message"), message}});
    // Keeps the body as submitted except for imageUrl, which is replaced by its stored form.
    QJsonObject stored = body;
    stored.insert(QStringLiteral("imageUrl"), *imageUrl);
    // OR IGNORE turns a constraint conflict into zero inserted rows, so a repeat shows in the row
    // count and needs no lookup beforehand.
    QSqlQuery insert = runSql(ctx.school.db(), QStringLiteral(
        "INSERT OR IGNORE INTO route_answers (question_id, role, account_id, body, is_pass, errors, create_time) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {questionId, caller.role == Role::Teacher ? QStringLiteral("teacher") : QStringLiteral("student"), caller.id,
         compact(stored), verdict.isPass ? 1 : 0, compact(errors), now});
    // Must come before the row count: a failed statement does not report one row either and would
    // be answered as a repeat.
    if (insert.lastError().isValid())
        return jsonError(500, 500, QStringLiteral("保存答案失败"));
    if (insert.numRowsAffected() != 1)
        return jsonError(409, alreadyAnsweredCode, QStringLiteral("已提交过该考题的答案，不能重复提交"));
    return ok(QJsonObject{{QStringLiteral("id"), insert.lastInsertId().toLongLong()},
                          {QStringLiteral("questionId"), questionId},
                          {QStringLiteral("isPass"), verdict.isPass},
                          {QStringLiteral("errors"), errors}});
}
} // namespace

void addPlanningRoutes(RestContext &ctx)
{
    ctx.addSigned("GET", QStringLiteral("/api/train/v1/routeTemplates"), [&ctx](const HttpRequest &request, const Account &) {
        QueryFields query(request, {});
        if (query.error())
            return *query.error();
        QJsonArray list;
        // Fetches only the ids here and loads each template with its own query; the list leaves
        // out content and param, which the detail endpoint returns.
        QSqlQuery q = runSql(ctx.school.db(), QStringLiteral("SELECT id FROM route_templates ORDER BY id"));
        while (q.next())
            if (const auto t = findTemplate(ctx.school, q.value(0).toLongLong()))
                list.append(QJsonObject{{QStringLiteral("id"), t->id}, {QStringLiteral("title"), t->title},
                                        {QStringLiteral("imageUrl"), ctx.publicUrl(t->imageUrl)}});
        return ok(list);
    });
    ctx.addSigned("GET", QStringLiteral("/api/train/v1/routeTemplates/{id}"), [&ctx](const HttpRequest &request, const Account &) {
        const auto id = idArgument(request);
        // A malformed id and an unknown one end in the same not-found reply.
        const auto t = id ? findTemplate(ctx.school, *id) : std::nullopt;
        if (!t)
            return notFound(QStringLiteral("模板不存在"));
        return ok(QJsonObject{{QStringLiteral("id"), t->id}, {QStringLiteral("title"), t->title},
                              {QStringLiteral("imageUrl"), ctx.publicUrl(t->imageUrl)},
                              {QStringLiteral("content"), t->content}, {QStringLiteral("param"), t->param}});
    });
    ctx.addSigned("GET", QStringLiteral("/api/train/v1/routePlanQuestions"), [&ctx](const HttpRequest &request, const Account &caller) {
        QueryFields query(request, {QStringLiteral("pageNum"), QStringLiteral("pageSize")});
        const PageArgs pageArgs = query.pageArgs();
        if (query.error())
            return *query.error();
        QJsonArray list;
        QSqlQuery q = runSql(ctx.school.db(), QStringLiteral("SELECT %1 FROM route_questions ORDER BY id DESC").arg(questionColumns));
        while (q.next()) {
            const Question question = readQuestion(q);
            // Filtered before paging, so pages are cut from the questions this caller may see.
            if (visibleTo(caller, question))
                list.append(questionJson(ctx, question, false));
        }
        return ok(page(list, pageArgs));
    });
    ctx.addSigned("GET", QStringLiteral("/api/train/v1/routePlanQuestions/{id}"), [&ctx](const HttpRequest &request, const Account &caller) {
        const auto id = idArgument(request);
        const auto question = id ? findQuestion(ctx.school, *id) : std::nullopt;
        // A student asking for a question outside its period gets the same reply as for one that
        // does not exist.
        return question && visibleTo(caller, *question) ? ok(questionJson(ctx, *question, true))
                                                        : notFound(QStringLiteral("考题不存在"));
    });
    ctx.addSigned("POST", QStringLiteral("/api/train/v1/routePlanQuestions"),
                  [&ctx](const HttpRequest &request, const Account &caller) { return createQuestion(ctx, request, caller); });
    ctx.addSigned("POST", QStringLiteral("/api/train/v1/routePlanAnswers"),
                  [&ctx](const HttpRequest &request, const Account &caller) { return answerQuestion(ctx, request, caller); });

    // Control interface: the answers stored, oldest first, each as it was accepted.
    ctx.server.addRoute("GET", QStringLiteral("/sim/route-answers"), [&ctx](const HttpRequest &) {
        // The list spans the accounts of both roles. Accounts are looked up by role and id
        // together, so role is needed beside accountId to tell who answered.
        QJsonArray answers;
        QSqlQuery q = runSql(ctx.school.db(), QStringLiteral(
            "SELECT question_id, role, account_id, body, is_pass FROM route_answers ORDER BY id"));
        while (q.next())
            answers.append(QJsonObject{{QStringLiteral("questionId"), q.value(0).toLongLong()},
                                       {QStringLiteral("role"), q.value(1).toString()},
                                       {QStringLiteral("accountId"), q.value(2).toLongLong()},
                                       {QStringLiteral("body"), QJsonDocument::fromJson(q.value(3).toByteArray()).object()},
                                       {QStringLiteral("isPass"), q.value(4).toInt() != 0}});
        return ok(answers);
    });
}

} // namespace sim
