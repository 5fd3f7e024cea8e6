/*
 * Fills empty tables with a demo school inside one transaction. seedDemoSchool passes a single
 * Seeder through the seeding steps; it keeps the first error and turns later statements into
 * no-ops, so the steps need no checks of their own and the outcome is judged once at the end.
 * Grades, people, drones, fields and templates get fixed ids counted from 1, and other rows refer
 * to them by these numbers, so reordering one of the arrays changes what those rows point to.
 * Field covers and route diagrams are painted during seeding, stored through the FileStore and
 * linked by a /files/ address.
 */
#include "school/DemoSchool.h"

#include "auth/PasswordHash.h"
#include "files/FileStore.h"
#include "geo/Geo.h"
#include "school/FieldCover.h"
#include "school/RouteDiagram.h"
#include "school/School.h"
#include "school/SimSettings.h"
#include "sql/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>

namespace sim {

namespace {

// Runs the inserts of the seeding steps and remembers whether one has failed.
struct Seeder {
    School &school;
    // Text of the first SQL error; empty as long as every statement has succeeded.
    QString failure;

    // Does nothing once failure is set, so the reported text belongs to the statement that broke
    // first and not to a follow-up error.
    void run(const QString &sql, const QVariantList &values = {})
    {
        if (!failure.isEmpty())
            return;
        QSqlQuery q = runSql(school.db(), sql, values);
        if (q.lastError().isValid())
            failure = q.lastError().text();
    }
};

// Compact JSON text, as kept in the param and rules columns.
QString json(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// The ids 1 to 3 given here are the licence and environment numbers used by the standards,
// students and fields below.
void seedGrades(Seeder &s)
{
    const char *licences[] = {"视距内驾驶员", "超视距驾驶员", "教员"};
    for (int i = 0; i < 3; ++i)
        s.run(QStringLiteral("INSERT INTO license_grades (id, name, sort) VALUES (?, ?, ?)"), {i + 1, QString::fromUtf8(licences[i]), i + 1});
    const char *envs[][2] = {{"一级", "风力3级及以下，场地开阔"}, {"二级", "风力4级，周边有遮挡"}, {"三级", "风力5级，阵风明显"}};
    for (int i = 0; i < 3; ++i)
        s.run(QStringLiteral("INSERT INTO env_grades (id, grade_name, wind) VALUES (?, ?, ?)"),
              {i + 1, QString::fromUtf8(envs[i][0]), QString::fromUtf8(envs[i][1])});
}

// Per licence grade (视距内, 超视距, 教员) a base value; harsher environments add envStep per grade step.
struct StandardRow {
    // The type and name texts are lookup keys as well as labels: School::field finds its radius
    // and offsets by them.
    const char *type;
    const char *name;
    // Indexed by licence grade id minus 1.
    double base[3];
    // Added once per environment grade above the first; 0 makes the value the same in all three
    // environments.
    double envStep;
    const char *unit;
};
// A changed name for the circle radius or one of the two horizontal offsets must be changed in
// School::field too, or that value becomes NaN there.
const StandardRow standardRows[] = {
    {"8字", "8字圆圈半径", {6, 5, 4}, 0, "米"},
    {"8字", "8字水平偏差阈值", {2.0, 1.5, 1.0}, 0.5, "米"},
    {"8字", "8字高度偏差阈值", {1.5, 1.0, 0.8}, 0.5, "米"},
    {"8字", "8字飞行时限", {120, 100, 90}, 10, "秒"},
    {"自旋", "自旋水平偏差阈值", {1.5, 1.2, 1.0}, 0.5, "米"},
    {"自旋", "自旋高度偏差阈值", {1.0, 0.8, 0.6}, 0.3, "米"},
    {"自旋", "自旋时限", {60, 50, 45}, 5, "秒"},
    {"应急返航", "飞离Home点最小距离", {50, 60, 80}, 0, "米"},
    {"应急返航", "飞离Home点最大距离", {100, 120, 150}, 0, "米"},
    {"应急返航", "到达Home点最大距离", {15, 12, 10}, 2, "米"},
};

// Expands the ten rows into 90 standards, one for each pair of licence and environment grade. For
// example 8字水平偏差阈值 for licence 2 in environment 3 is 1.5 + 2 * 0.5 = 2.5 米.
void seedStandards(Seeder &s)
{
    for (const StandardRow &row : standardRows)
        for (int lic = 0; lic < 3; ++lic)
            for (int env = 0; env < 3; ++env)
                s.run(QStringLiteral("INSERT INTO exam_standards (license_grade_id, env_grade_id, type, name, value, unit) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
                      {lic + 1, env + 1, QString::fromUtf8(row.type), QString::fromUtf8(row.name),
                       row.base[lic] + env * row.envStep, QString::fromUtf8(row.unit)});
}

// Gives all accounts the same password, but calls hashPassword anew for each row.
void seedPeople(Seeder &s, const QString &password)
{
    // The position in the array plus 1 becomes the teacher id that students, drones, fields and
    // questions refer to.
    const struct { const char *name; QString phone; bool bound; } teachers[] = {
        {"张建国", demo::teacherPhone, true},
        {"李秀英", demo::secondTeacherPhone, false},
    };
    for (int i = 0; i < 2; ++i)
        s.run(QStringLiteral("INSERT INTO teachers (id, name, phone, password_hash, avatar, roles, wechat_bound) VALUES (?, ?, ?, ?, '', 'teacher', ?)"),
              {i + 1, QString::fromUtf8(teachers[i].name), teachers[i].phone, hashPassword(password), teachers[i].bound ? 1 : 0});

    // licence and teacher are ids of license_grades and teachers, not array positions.
    const struct { const char *name; int licence; int teacher; bool bound; } students[] = {
        {"王浩然", 1, 1, true}, {"陈思雨", 1, 1, true}, {"刘子轩", 2, 1, false},
        {"赵雅琪", 2, 2, true}, {"孙宇航", 1, 2, false}, {"周欣怡", 3, 2, false},
    };
    // The serial is the student id padded to four digits, so the first student signs in as
    // YH240001.
    for (int i = 0; i < 6; ++i)
        s.run(QStringLiteral("INSERT INTO students (id, name, sn, password_hash, avatar, license_grade_id, teacher_id, wechat_bound) "
                             "VALUES (?, ?, ?, ?, '', ?, ?, ?)"),
              {i + 1, QString::fromUtf8(students[i].name), QStringLiteral("YH24%1").arg(i + 1, 4, 10, QLatin1Char('0')),
               hashPassword(password), students[i].licence, students[i].teacher, students[i].bound ? 1 : 0});
}

// Serials follow the same pattern as the student numbers: drone 1 is PLM24A0001. Teacher 1 gets
// three drones, teacher 2 gets two.
void seedDrones(Seeder &s)
{
    const struct { const char *name; int teacher; bool online; } drones[] = {
        {"训练机-01", 1, true}, {"训练机-02", 1, true}, {"训练机-03", 1, false},
        {"训练机-04", 2, true}, {"训练机-05", 2, true},
    };
    for (int i = 0; i < 5; ++i)
        s.run(QStringLiteral("INSERT INTO drones (id, sn, name, model, teacher_id, is_online) VALUES (?, ?, ?, ?, ?, ?)"),
              {i + 1, QStringLiteral("PLM24A%1").arg(i + 1, 4, 10, QLatin1Char('0')), QString::fromUtf8(drones[i].name),
               QStringLiteral("PL-450 训练四旋翼"), drones[i].teacher, drones[i].online ? 1 : 0});
}

// Training fields at the Zhongshan training ground, Nanjing, within sight of the station's opening map view:
// circle 2 due east of circle 1, two radii away.
void seedFields(Seeder &s, FileStore &files)
{
    // env and licence are grade ids; together they decide which exam standards apply to the field.
    const struct { const char *name; int env; int licence; geo::LngLat centre1; } fields[] = {
        {"钟山训练基地一号场", 1, 1, {118.84666, 32.07724}},
        {"钟山训练基地二号场", 2, 2, {118.84749, 32.07658}},
    };
    // Must stay equal to the base values of 8字圆圈半径 in standardRows. The centres are stored here,
    // but School::field reads the radius from the standards, so a difference would leave the
    // circles overlapping or apart.
    const double radius[] = {6, 5, 4};
    for (int i = 0; i < 2; ++i) {
        const geo::LngLat c1 = fields[i].centre1;
        // Licence 1 has radius 6, so the centres of the first field lie 12 metres apart; the
        // second field has licence 2, radius 5 and 10 metres.
        const geo::LngLat c2 = geo::destination(c1, 2 * radius[fields[i].licence - 1], 90);
        const QString name = QString::fromUtf8(fields[i].name);
        const auto cover = files.storeImage(paintFieldCover(name), QStringLiteral("field-cover"));
        s.run(QStringLiteral("INSERT INTO airfields (id, name, env_grade_id, license_grade_id, circle1_lng, circle1_lat, "
                             "circle2_lng, circle2_lat, image_url, creator_id, create_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
              {i + 1, name, fields[i].env, fields[i].licence, c1.lng, c1.lat, c2.lng, c2.lat,
               cover ? QStringLiteral("/files/") + *cover : QString(), QDateTime::currentMSecsSinceEpoch()});
    }
}

// One route task: its text, the default numbers, how those numbers are to be checked, and the
// outline for its picture.
struct TemplateSeed {
    const char *title;
    // HTML in which $key$ marks the place of the param entry with that key.
    const char *content;
    // Default values by placeholder key; a question stores its own copy, which may differ.
    QJsonObject param;
    // Maps a rule to the key in param that holds its value, so a question with other numbers needs
    // no other rules. closed is the exception and holds the boolean itself.
    QJsonObject rules;
    // Waypoints in the unit square of paintRouteDiagram, used for the picture alone.
    QList<QPointF> shape;
};

// The number of shape points has to be kept equal to n1 by hand (4, 5 and 3 here), since the
// picture numbers the points while the text quotes n1. The second template has no d1 and therefore
// no legLength rule.
QList<TemplateSeed> templateSeeds()
{
    return {
        {"矩形闭合航线",
         "<p>以起飞点为返航点，在起飞点正前方规划一条<b>闭合矩形航线</b>，共 $n1$ 个航点，飞完最后一个航点后回到第一个航点。</p>"
         "<p>各航点飞行高度均为 $h1$ 米，每个航点悬停 $t1$ 秒；相邻航点间距 $d1$ 米。</p>"
         "<p>水平速度 $v1$ 米/秒，垂直速度 $v2$ 米/秒，航点处转弯方式为 $m1$。</p>",
         {{"n1", 4}, {"h1", 30}, {"t1", 5}, {"d1", 50}, {"v1", 5}, {"v2", 2}, {"m1", QStringLiteral("停止转弯")}},
         {{"waypoints", "n1"}, {"height", "h1"}, {"duration", "t1"}, {"legLength", "d1"}, {"horizontal", "v1"},
          {"vertical", "v2"}, {"swerve", "m1"}, {"closed", true}},
         {{0.25, 0.75}, {0.25, 0.1}, {0.75, 0.1}, {0.75, 0.75}}},
        {"折线巡检航线",
         "<p>沿田埂规划一条<b>不闭合</b>的折线巡检航线，共 $n1$ 个航点。</p>"
         "<p>各航点飞行高度 $h1$ 米，每个航点悬停 $t1$ 秒，用于拍照取证。</p>"
         "<p>水平速度 $v1$ 米/秒，垂直速度 $v2$ 米/秒，转弯方式为 $m1$。</p>",
         {{"n1", 5}, {"h1", 40}, {"t1", 3}, {"v1", 8}, {"v2", 3}, {"m1", QStringLiteral("协调转弯")}},
         {{"waypoints", "n1"}, {"height", "h1"}, {"duration", "t1"}, {"horizontal", "v1"}, {"vertical", "v2"},
          {"swerve", "m1"}, {"closed", false}},
         {{0.05, 0.7}, {0.28, 0.2}, {0.5, 0.6}, {0.72, 0.15}, {0.95, 0.55}}},
        {"三角形测绘航线",
         "<p>规划一条<b>闭合三角形</b>测绘航线，共 $n1$ 个航点，三条边长均为 $d1$ 米。</p>"
         "<p>航点高度 $h1$ 米，每个航点悬停 $t1$ 秒。</p>"
         "<p>水平速度 $v1$ 米/秒，垂直速度 $v2$ 米/秒，转弯方式为 $m1$。</p>",
         {{"n1", 3}, {"h1", 25}, {"t1", 10}, {"d1", 80}, {"v1", 6}, {"v2", 2}, {"m1", QStringLiteral("停止转弯")}},
         {{"waypoints", "n1"}, {"height", "h1"}, {"duration", "t1"}, {"legLength", "d1"}, {"horizontal", "v1"},
          {"vertical", "v2"}, {"swerve", "m1"}, {"closed", true}},
         {{0.5, 0.08}, {0.85, 0.72}, {0.15, 0.72}}},
    };
}

// Stores the templates with ids from 1 in list order; the two questions then refer to templates 1
// and 2 by number.
void seedRoutes(Seeder &s, FileStore &files)
{
    const QList<TemplateSeed> seeds = templateSeeds();
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        const TemplateSeed &t = seeds[i];
        const QString title = QString::fromUtf8(t.title);
        // The closed rule also decides whether the picture shows a leg back to the first waypoint.
        const auto picture = files.storeImage(paintRouteDiagram(t.shape, t.rules.value("closed").toBool(), title),
                                              QStringLiteral("route-template"));
        s.run(QStringLiteral("INSERT INTO route_templates (id, title, image_url, content, param, rules) VALUES (?, ?, ?, ?, ?, ?)"),
              {i + 1, title, picture ? QStringLiteral("/files/") + *picture : QString(), QString::fromUtf8(t.content),
               json(t.param), json(t.rules)});
    }
    // Two questions, valid from yesterday for a year.
    const QDate today = QDate::currentDate();
    // Both ends are widened to whole local days, so the questions are valid at whatever hour the
    // school is seeded.
    const qint64 from = today.addDays(-1).startOfDay().toMSecsSinceEpoch();
    const qint64 to = today.addDays(365).endOfDay().toMSecsSinceEpoch();
    // Works on a copy, and insert replaces the existing h1: the question asks for 35 metres while
    // the template keeps its 30.
    QJsonObject rect = seeds[0].param;
    rect.insert(QStringLiteral("h1"), 35);
    s.run(QStringLiteral("INSERT INTO route_questions (id, name, template_id, effective_time, expire_time, param, creator_id, create_time) "
                         "VALUES (1, ?, 1, ?, ?, ?, 1, ?)"),
          {QStringLiteral("矩形闭合航线（35米）"), from, to, json(rect), QDateTime::currentMSecsSinceEpoch()});
    // Takes the template's default numbers unchanged.
    s.run(QStringLiteral("INSERT INTO route_questions (id, name, template_id, effective_time, expire_time, param, creator_id, create_time) "
                         "VALUES (2, ?, 2, ?, ?, ?, 1, ?)"),
          {QStringLiteral("折线巡检航线"), from, to, json(seeds[1].param), QDateTime::currentMSecsSinceEpoch()});
}

} // namespace

// Expects empty tables, because the fixed ids would collide with existing rows. If a statement
// fails, the rows are rolled back and error, when given, receives the text of the first failure.
bool seedDemoSchool(School &school, const SimSettings &settings, QString *error)
{
    // A QSqlDatabase copy is a handle to the same connection, so the transaction begun here covers
    // the statements the Seeder runs through school.db().
    QSqlDatabase db = school.db();
    // All or nothing matters here: School::open takes a single teacher row as proof of a seeded
    // school, so a half-filled database would never be completed.
    db.transaction();
    Seeder s{school, {}};
    FileStore files(school.db(), school.dataDir());
    seedGrades(s);
    seedStandards(s);
    seedPeople(s, settings.demoPassword);
    seedDrones(s);
    seedFields(s, files);
    seedRoutes(s, files);
    // The one place where the result of the steps above is looked at.
    if (!s.failure.isEmpty()) {
        db.rollback();
        if (error)
            *error = s.failure;
        return false;
    }
    return db.commit();
}

} // namespace sim
