// Integration tests of pelmora-sim's training service over real HTTP on 127.0.0.1.

#include "auth/Jwt.h"
#include "geo/Geo.h"
#include "support/SimProcess.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using testsupport::SimProcess;

namespace {
// writeSettings puts this into the simulator's settings, and unauthorized signs its own tokens
// with it. Both sides must use the same value, or the token meant to be accepted there would be
// refused.
const QByteArray secret = "integration-secret";
const QString password = QStringLiteral("test-pass-1");
const QString teacherPhone = QStringLiteral("13857120001");
// This account is not bound at first, so signIn has to take the password step for it; teacherPhone
// succeeds on the scan alone.
const QString unboundTeacherPhone = QStringLiteral("13857120002");

// One reply in the forms the tests need. When no HTTP answer came, status is 0; when the reply is
// not a JSON object, body is empty and only raw holds what was sent.
struct Answer {
    int status = 0;
    QJsonObject body;
    QByteArray raw;
    QByteArray contentType;

    QJsonValue at(const QString &path) const;
};

// Writes the settings of a data folder before the simulator first starts there.
void writeSettings(const QString &dir)
{
    // QSettings writes its changes out at the latest when it is destroyed, so the file is complete
    // when this function returns and a process started afterwards reads it.
    QSettings ini(dir + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("auth/secret"), QString::fromLatin1(secret));
    ini.setValue(QStringLiteral("demo/password"), password);
}

// Builds a real picture in memory. Each call paints the same one, which lets restartKeepsData
// compare a stored file with a fresh call instead of keeping the first bytes.
QByteArray pngBytes()
{
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a form body whose boundary is B0UND, so the caller's content type has to name the same
// one. The claimed type is independent of the file's bytes, which lets a test send a PNG labelled
// as JPEG.
QByteArray multipartBody(const QByteArray &file, const QByteArray &claimedType, const QByteArray &type)
{
    QByteArray body = "--B0UND\r\nContent-Disposition: form-data; name=\"file\"; filename=\"1700000000000.jpeg\"\r\n"
                      "Content-Type: " + claimedType + "\r\n\r\n" + file + "\r\n";
    // An empty type leaves the whole part out, which is a different request from a part with an
    // empty value.
    if (!type.isEmpty())
        body += "--B0UND\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\n" + type + "\r\n";
    return body + "--B0UND--\r\n";
}

// Follows "a/b/0/c" into a JSON value.
QJsonValue valueAt(QJsonValue v, const QString &path)
{
    // The value reached so far decides how a step is read: inside an array it is an index,
    // otherwise a key. "data/1/name" takes data, then its second element, then name. A missing key
    // or an index past the end gives an undefined value, and the remaining steps stay undefined.
    for (const QString &step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        v = v.isArray() ? v.toArray().at(step.toInt()) : v.toObject().value(step);
    return v;
}

QJsonValue Answer::at(const QString &path) const { return valueAt(body, path); }

// The value at path as text; a last step "#" gives the size of an array or object.
QString probe(const QJsonValue &root, const QString &path)
{
    // Cutting the "#" off "data/records/#" leaves a trailing slash, which valueAt skips as an
    // empty step. A missing value counts as size 0.
    if (path.endsWith(QLatin1Char('#'))) {
        const QJsonValue c = valueAt(root, path.chopped(1));
        return QString::number(c.isArray() ? c.toArray().size() : c.toObject().size());
    }
    const QJsonValue v = valueAt(root, path);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The default format keeps six significant digits: 1.5 becomes "1.5" and 36 becomes "36", but
    // 1000000 would become "1e+06". Expected values in the tables have to be written that way.
    if (v.isDouble())
        return QString::number(v.toDouble());
    // Null, missing values, arrays and objects all come out as empty text here, so an expected
    // empty string cannot tell them apart.
    return v.toString();
}
} // namespace

// Drives one simulator process through its HTTP interface. The slots run in the order they are
// declared and share that process, its data and the tokens from initTestCase, so records made by
// one test are visible to later ones. Tests that count records depend on this, and those that need
// a fresh folder or other options start a SimProcess of their own.
class TstSimRest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void envelopes_data();
    void envelopes();
    void unauthorized_data();
    void unauthorized();
    void qrSignIn_data();
    void qrSignIn();
    void fieldLifecycle();
    void demoFieldInTheStationsOpeningView();
    void uploads_data();
    void uploads();
    void uploadRoundTrip_data();
    void uploadRoundTrip();
    void questionsTakeEffectForStudents();
    void signInLockout_data();
    void signInLockout();
    void dataIsPrivate();
    void routePlanJudging();
    void returnTrips();
    void tiles_data();
    void tiles();
    void demoScansByItself();
    void scanCommand();
    void plainAnswers_data();
    void plainAnswers();
    void trickle();
    void restartKeepsData();
    void cleanup();

private:
    // Switches a fault on for the shared simulator and tells whether it was accepted. It stays in
    // force for later requests until cleanup deletes it.
    bool setRestFaults(const QJsonObject &mode)
    {
        return send(m_sim->baseUrl(), "PUT", QStringLiteral("//sim/rest-faults"), QJsonDocument(mode).toJson()).status == 200;
    }
    Answer send(const QUrl &base, const QByteArray &method, const QString &path, const QByteArray &body = {},
                const QString &token = {}, const QByteArray &contentType = "application/json");
    Answer get(const QString &path, const QString &token) { return send(m_sim->baseUrl(), "GET", path, {}, token); }
    Answer post(const QString &path, const QJsonObject &body, const QString &token)
    {
        return send(m_sim->baseUrl(), "POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }
    QString signIn(const QUrl &base, const QString &login, bool student = false);
    QString tokenFor(const QString &role);

    QNetworkAccessManager m_network;
    // Declared before m_sim and therefore destroyed after it, so the data folder outlasts the
    // SimProcess object that works in it.
    QTemporaryDir m_dir;
    std::unique_ptr<SimProcess> m_sim;
    // Filled once by initTestCase. The last one belongs to a second teacher and shows that one
    // teacher's records stay hidden from another.
    QString m_teacher, m_student, m_otherTeacher;
};

// Sends one request and blocks until it is answered, so tests read as a plain sequence. It does
// not check anything itself: errors, refusals and timeouts all come back in the Answer for the
// caller to judge.
Answer TstSimRest::send(const QUrl &base, const QByteArray &method, const QString &path, const QByteArray &body,
                        const QString &token, const QByteArray &contentType)
{
    // The base address already carries "/api", so ordinary paths are just appended. A path with
    // two slashes goes to the server's root instead: "//sim/scan" loses the "/api" and one slash
    // and becomes "/sim/scan".
    QUrl url(base.toString() + path);
    if (path.startsWith(QLatin1String("//")))
        url = QUrl(base.toString(QUrl::RemovePath) + path.mid(1)); // outside "/api"
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // The type is set only along with a body, so requests without one go out with no content type
    // from here.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // An empty token sends no Authorization header at all, which is how tests act as a client that
    // is not signed in.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A spy sees only signals sent after it was made, so waiting on a reply that had already
    // finished would use up the full 20 seconds. The wait runs the event loop, without which the
    // network would not progress.
    if (!reply->isFinished())
        finished.wait(20000);
    Answer a;
    // After a timeout or a failed connection the attribute is missing and converts to 0, which
    // matches none of the statuses the tests expect.
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.raw = reply->readAll();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    a.body = QJsonDocument::fromJson(a.raw).object();
    // Qt asks for a reply to be deleted through the event loop and not directly, since its signals
    // may still be in progress.
    reply->deleteLater();
    return a;
}

// The QR flow: a scene, a scan by login, and for an unbound account the password sign-in; gives the token.
QString TstSimRest::signIn(const QUrl &base, const QString &login, bool student)
{
    // Any step that fails here leads to an empty token and not to a test failure, because nothing
    // is checked on the way. Callers that need to know must test the result, as initTestCase does.
    const QString scene = send(base, "GET", QStringLiteral("/user/wechat/mini/qrcode")).at("data/sceneId").toString();
    const QJsonObject scan{{"sceneId", scene}, {"account", login}};
    const Answer scanned = send(base, "POST", QStringLiteral("//sim/scan"), QJsonDocument(scan).toJson());
    // A bound account is done after the scan. Otherwise the password is sent together with the
    // scene, which ties the sign-in to the code that was scanned; students are known by "sn",
    // teachers by "phone".
    if (scanned.at("data/status").toString() == QLatin1String("unbind")) {
        const QJsonObject body{{student ? "sn" : "phone", login}, {"password", password}, {"sceneId", scene}};
        send(base, "POST", student ? QStringLiteral("/user/student/token") : QStringLiteral("/user/user/token"),
             QJsonDocument(body).toJson());
    }
    // The token is read from the scene's status in both cases, as a station polling that address
    // would receive it.
    return send(base, "GET", QStringLiteral("/user/wechat/mini/status?sceneId=") + scene).at("data/info/token").toString();
}

// Turns the role column of a table into a token. Any other name, such as "none", gives an empty
// one, so send leaves the header out.
QString TstSimRest::tokenFor(const QString &role)
{
    if (role == QLatin1String("teacher"))
        return m_teacher;
    if (role == QLatin1String("student"))
        return m_student;
    return {};
}

// Settings must be in the folder before the process starts, since the secret and password of the
// tests are read from there. The closing check stops the whole run early, instead of letting every
// later test fail with 401.
void TstSimRest::initTestCase()
{
    writeSettings(m_dir.path());
    m_sim = std::make_unique<SimProcess>(QStringList{}, m_dir.path());
    QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
    m_teacher = signIn(m_sim->baseUrl(), teacherPhone);
    m_student = signIn(m_sim->baseUrl(), QStringLiteral("YH240001"), true);
    m_otherTeacher = signIn(m_sim->baseUrl(), unboundTeacherPhone);
    QVERIFY(!m_teacher.isEmpty() && !m_student.isEmpty() && !m_otherTeacher.isEmpty());
}

// Each row is one request and one value to look at in its answer. The role column picks the token,
// probePath names the value and expected gives it as text, in the form that probe produces.
void TstSimRest::envelopes_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("probePath");
    QTest::addColumn<QString>("expected");

    // Takes the columns in table order and converts the plain literals, so the rows below stay
    // short. Expected values remain QString because many of them are Chinese.
    const auto row = [](const char *name, const char *role, const char *method, const QString &path, const QByteArray &body,
                        int status, const char *probePath, const QString &expected) {
        QTest::newRow(name) << QString::fromLatin1(role) << QByteArray(method) << path << body << status
                            << QString::fromLatin1(probePath) << expected;
    };
    // Reference data
    row("licence grades", "teacher", "GET", "/user/licenseGrades", {}, 200, "data/1/name", "超视距驾驶员");
    row("environment grades", "student", "GET", "/train/v1/envs", {}, 200, "data/0/gradeName", "一级");
    row("return standards of grade one", "teacher", "GET",
        "/train/v1/exams?envGrade=一级&type=应急返航&name=飞离Home点最小距离&pageSize=999", {}, 200, "data/records/0/value", "50");
    row("standard per licence and environment", "student", "GET",
        "/train/v1/exams?licenseId=2&envGrade=二级&type=8字&name=8字水平偏差阈值&pageSize=999", {}, 200, "data/records/0/value", "2");
    row("spin standard", "teacher", "GET", "/train/v1/exams?licenseId=1&envGrade=一级&type=自旋&name=自旋水平偏差阈值&pageSize=999", {}, 200,
        "data/records/0/value", "1.5");
    row("radius standard", "teacher", "GET", "/train/v1/exams?licenseId=3&envGrade=三级&type=8字&name=8字圆圈半径", {}, 200,
        "data/records/0/value", "4");
    // The next rows rest on this total: 36 entries in pages of 5 fill seven pages, so page 8 holds
    // the one that is left.
    row("standards all pages", "teacher", "GET", "/train/v1/exams?type=8字&pageSize=999", {}, 200, "data/total", "36");
    row("standards second page", "teacher", "GET", "/train/v1/exams?type=8字&pageNum=2&pageSize=5", {}, 200, "data/records/#", "5");
    row("standards last page", "teacher", "GET", "/train/v1/exams?type=8字&pageNum=8&pageSize=5", {}, 200, "data/records/#", "1");
    row("standards bad licence", "teacher", "GET", "/train/v1/exams?licenseId=abc", {}, 400, "code", "400");
    row("standards unknown key", "teacher", "GET", "/train/v1/exams?license=1", {}, 400, "code", "400");
    // Zero is refused instead of being read as "no limit" or replaced by a default.
    row("page size zero", "teacher", "GET", "/train/v1/exams?pageSize=0", {}, 400, "code", "400");
    // Drones and students belong to the teacher presenting the token
    row("own drones", "teacher", "GET", "/user/v1/drones", {}, 200, "data/records/#", "3");
    // The third drone is the offline one; the row "return trip offline drone" uses id 3 to get its
    // refusal.
    row("offline drone", "teacher", "GET", "/user/v1/drones", {}, 200, "data/records/2/isOnline", "false");
    row("drone serial", "teacher", "GET", "/user/v1/drones", {}, 200, "data/records/0/sn", "PLM24A0001");
    row("drones not for students", "student", "GET", "/user/v1/drones", {}, 403, "code", "403");
    row("own students", "teacher", "GET", "/user/v1/students", {}, 200, "data/total", "3");
    row("student grade", "teacher", "GET", "/user/v1/students", {}, 200, "data/records/0/licenseGrade/name", "视距内驾驶员");
    // Fields
    row("field list", "student", "GET", "/train/v1/airfields?pageSize=9999", {}, 200, "data/records/0/name", "钟山训练基地一号场");
    row("field detail", "teacher", "GET", "/train/v1/airfields/2", {}, 200, "data/licenseGradeId", "2");
    row("unknown field", "teacher", "GET", "/train/v1/airfields/99", {}, 404, "code", "404");
    row("field id not a number", "teacher", "GET", "/train/v1/airfields/abc", {}, 404, "code", "404");
    // The body is incomplete too, yet the answer is 403: the role is judged before the content, so
    // a student does not learn what a valid field looks like.
    row("field by a student", "student", "POST", "/train/v1/airfields", R"({"name":"x"})", 403, "code", "403");
    row("field malformed json", "teacher", "POST", "/train/v1/airfields", R"({"name":)", 400, "code", "400");
    row("field not an object", "teacher", "POST", "/train/v1/airfields", "[1]", 400, "code", "400");
    // Several keys are missing here, and the message names envGradeId. The text is compared in
    // full, so the order in which keys are checked is part of what this row fixes.
    row("field missing keys", "teacher", "POST", "/train/v1/airfields", R"({"name":"x"})", 400, "msg", "缺少字段: envGradeId");
    row("field extra key", "teacher", "POST", "/train/v1/airfields", R"({"name":"x","circle1":[1,2]})", 400, "msg",
        "不支持的字段: circle1");
    // The number is sent as text. Field coordinates must be JSON numbers, unlike question
    // parameters, where "80.5" in quotes is accepted further down.
    row("field mistyped", "teacher", "PUT", "/train/v1/airfields/1", R"({"circle1Lng":"119"})", 400, "msg",
        "字段 circle1Lng 必须是数字");
    // Only one coordinate is sent, so the distance between the centres can be judged only together
    // with the values already stored for this field.
    row("field centres too close", "teacher", "PUT", "/train/v1/airfields/1", R"({"circle2Lng":118.84667})", 400, "code", "400");
    row("field unknown grade", "teacher", "PUT", "/train/v1/airfields/1", R"({"envGradeId":9})", 400, "msg", "环境等级不存在");
    row("delete unknown field", "teacher", "DELETE", "/train/v1/airfields/99", {}, 404, "code", "404");
    // Route planning
    row("templates", "teacher", "GET", "/train/v1/routeTemplates", {}, 200, "data/#", "3");
    row("template detail", "teacher", "GET", "/train/v1/routeTemplates/1", {}, 200, "data/param/n1", "4");
    row("template placeholder", "teacher", "GET", "/train/v1/routeTemplates/2", {}, 200, "data/param/m1", "协调转弯");
    row("unknown template", "teacher", "GET", "/train/v1/routeTemplates/9", {}, 404, "code", "404");
    // Rows run in the order they are added, so this count is taken before "question created"
    // stores another one.
    row("questions", "student", "GET", "/train/v1/routePlanQuestions", {}, 200, "data/total", "2");
    row("question detail", "student", "GET", "/train/v1/routePlanQuestions/1", {}, 200, "data/param/h1", "35");
    row("question by a student", "student", "POST", "/train/v1/routePlanQuestions", R"({"name":"x"})", 403, "code", "403");
    row("question with empty value", "teacher", "POST", "/train/v1/routePlanQuestions",
        R"({"name":"q","templateId":3,"effectiveTime":1,"expireTime":2,"param":{"n1":3,"h1":"","t1":10,"d1":80,"v1":6,"v2":2,"m1":"停止转弯"}})",
        400, "code", "400");
    row("question with wrong turning", "teacher", "POST", "/train/v1/routePlanQuestions",
        R"({"name":"q","templateId":3,"effectiveTime":1,"expireTime":2,"param":{"n1":3,"h1":25,"t1":10,"d1":80,"v1":6,"v2":2,"m1":"急转"}})",
        400, "code", "400");
    // The distance goes in as quoted text and has to come back as 80.5. This is the accepted
    // counterpart to the refused parameters around it: the same template with complete, in-range
    // values.
    row("question created", "teacher", "POST", "/train/v1/routePlanQuestions",
        R"({"name":"三角形","templateId":3,"effectiveTime":1,"expireTime":2,"param":{"n1":3,"h1":25,"t1":10,"d1":"80.5","v1":6,"v2":2,"m1":"不转弯"}})",
        200, "data/param/d1", "80.5");
    row("answer unknown question", "student", "POST", "/train/v1/routePlanAnswers",
        R"({"questionId":99,"beginTime":1,"finishedTime":2,"startPointLongitude":120,"startPointLatitude":30,"imageUrl":"","points":[{"longitude":120,"latitude":30,"height":30,"duration":5}],"setting":{"horizontal":5,"vertical":2,"swerve":"停止转弯","closed":true}})",
        404, "code", "404");
    row("answer bad setting", "student", "POST", "/train/v1/routePlanAnswers",
        R"({"questionId":1,"beginTime":1,"finishedTime":2,"startPointLongitude":120,"startPointLatitude":30,"imageUrl":"","points":[{"longitude":120,"latitude":30,"height":30,"duration":5}],"setting":{"horizontal":5,"vertical":2,"swerve":"转","closed":true}})",
        400, "code", "400");
    // Return trips
    row("return trips of today", "teacher", "GET", "/train/v1/returnTrips?pageNum=1&pageSize=99999&startTimeBegin=0", {}, 200,
        "data/current", "1");
    row("return trip offline drone", "teacher", "POST", "/train/v1/returnTrips",
        R"({"droneId":3,"homeLng":120,"homeLat":30,"lostLng":120.001,"lostLat":30,"lostHeight":20,"teacherId":1,"studentId":1,"trainType":2})",
        400, "msg", "无人机不在线");
    row("return trip other teacher's drone", "teacher", "POST", "/train/v1/returnTrips",
        R"({"droneId":4,"homeLng":120,"homeLat":30,"lostLng":120.001,"lostLat":30,"lostHeight":20,"teacherId":1,"trainType":2})",
        400, "code", "400");
    // Same drone as in the row before; only teacherId changes from 1 to 2, and with it the refusal
    // from 400 to 403, because a teacher may not record in another's name.
    row("return trip for another teacher", "teacher", "POST", "/train/v1/returnTrips",
        R"({"droneId":4,"homeLng":120,"homeLat":30,"lostLng":120.001,"lostLat":30,"lostHeight":20,"teacherId":2,"trainType":2})",
        403, "code", "403");
    row("return trip other teacher's student", "teacher", "POST", "/train/v1/returnTrips",
        R"({"droneId":1,"homeLng":120,"homeLat":30,"lostLng":120.001,"lostLat":30,"lostHeight":20,"teacherId":1,"studentId":4,"trainType":2})",
        400, "code", "400");
    // Sign-in and routing
    row("status without scene", "none", "GET", "/user/wechat/mini/status", {}, 400, "code", "400");
    row("status of unknown scene", "none", "GET", "/user/wechat/mini/status?sceneId=1", {}, 404, "code", "404");
    row("password sign-in unknown scene", "none", "POST", "/user/user/token",
        R"({"phone":"13857120001","password":"x","sceneId":"5"})", 400, "code", "400");
    row("unknown endpoint", "teacher", "GET", "/train/v1/nothing", {}, 404, "code", "404");
    // Ids and numbers are read strictly, never converted out of range
    row("id with a NUL", "teacher", "GET", "/train/v1/airfields/1%00", {}, 404, "code", "404");
    row("id with a sign", "teacher", "GET", "/train/v1/airfields/+1", {}, 404, "code", "404");
    // The escape stands for a plus sign, so the server sees "+1" again, this time arriving in
    // encoded form.
    row("question id with a sign", "student", "GET", "/train/v1/routePlanQuestions/%2B1", {}, 404, "code", "404");
    // Qt's own text-to-number conversion accepts "+5", so this row fails if the stricter check is
    // ever replaced by a plain toInt.
    row("page size with a sign", "teacher", "GET", "/train/v1/exams?pageSize=+5", {}, 400, "code", "400");
    // Parameters may be quoted, and Qt's conversion reads "nan" and "inf" as numbers, so they have
    // to be caught by the range check. NaN fails every comparison, so a test written as "below 0
    // or above the limit" would let it through. The other two values are simply too large and too
    // small.
    for (const char *value : {R"("nan")", R"("inf")", "1e300", "-1"})
        row(qPrintable(QStringLiteral("question parameter %1").arg(QLatin1String(value))), "teacher", "POST", "/train/v1/routePlanQuestions",
            R"({"name":"q","templateId":3,"effectiveTime":1,"expireTime":2,"param":{"n1":3,"h1":25,"t1":10,"d1":)" + QByteArray(value)
                + R"(,"v1":6,"v2":2,"m1":"不转弯"}})",
            400, "msg", "参数 d1 必须是 0 到 100000 之间的数字");
    row("question effective before 1970", "teacher", "POST", "/train/v1/routePlanQuestions",
        R"({"name":"q","templateId":3,"effectiveTime":-5,"expireTime":2,"param":{"n1":3,"h1":25,"t1":10,"d1":80,"v1":6,"v2":2,"m1":"不转弯"}})",
        400, "code", "400");
    row("answer begun before 1970", "student", "POST", "/train/v1/routePlanAnswers",
        R"({"questionId":1,"beginTime":-1,"finishedTime":2,"startPointLongitude":120,"startPointLatitude":30,"imageUrl":"","points":[{"longitude":120,"latitude":30,"height":30,"duration":5}],"setting":{"horizontal":5,"vertical":2,"swerve":"停止转弯","closed":true}})",
        400, "msg", "开始时间不能为负数");
    // 4294967298 is 2^32 + 2. Cut down to 32 bits it would turn into 2, which is an accepted train
    // type, so the value has to be checked before it is narrowed.
    row("train type beyond 32 bits", "teacher", "POST", "/train/v1/returnTrips",
        R"({"droneId":1,"homeLng":120,"homeLat":30,"lostLng":120.001,"lostLat":30,"lostHeight":20,"teacherId":1,"trainType":4294967298})",
        400, "msg", "训练类型无效");
    // 2^32 cut to 32 bits would be 0 and look like a valid delay of nothing.
    row("REST fault delay beyond 32 bits", "none", "PUT", "//sim/rest-faults", R"({"kind":"slow","delayMs":4294967296})", 400, "code", "400");
    // 2^32 - 1 read as a signed 32-bit number would be -1, so this row catches a different
    // conversion from the one above.
    row("link fault time beyond 32 bits", "none", "PUT", "//sim/drones/PLM24A0001/faults", R"({"closeAfterMs":4294967295})", 400,
        "code", "400");
    row("link fault time huge", "none", "PUT", "//sim/drones/PLM24A0001/faults", R"({"refuseForMs":1e300})", 400, "code", "400");
    row("flight field id huge", "none", "PUT", "//sim/drones/PLM24A0001/flight", R"({"flight":"hover","fieldId":1e300})", 400,
        "code", "400");
    // Zero is not the same as leaving the key out: returnTrips sends a record without a studentId
    // and it is accepted.
    row("return trip student id zero", "teacher", "POST", "/train/v1/returnTrips",
        R"({"droneId":1,"homeLng":120,"homeLat":30,"lostLng":120.001,"lostLat":30,"lostHeight":20,"teacherId":1,"studentId":0,"trainType":2})",
        400, "msg", "学员编号无效");
    // Sticks: some of the four, each a number in -1..1, and nothing else; an unknown drone is not found
    const QString sticks = QStringLiteral("//sim/drones/PLM24A0001/sticks");
    // In turn: no stick at all, an unknown key beside a valid one, values just outside the range,
    // and three wrong JSON types. The unknown key spoils the whole request, even though its
    // throttle would be fine. Quoted numbers are refused here.
    for (const char *body : {"{}", R"({"throttle":0.5,"rudder":0})", R"({"roll":1.5})", R"({"yaw":-1.01})", R"({"pitch":"0.5"})",
                             R"({"throttle":null})", R"({"throttle":true})"})
        row(qPrintable(QStringLiteral("sticks %1").arg(QLatin1String(body))), "none", "PUT", sticks, body, 400, "code", "400");
    row("sticks of an unknown drone", "none", "PUT", "//sim/drones/NOPE/sticks", R"({"throttle":0})", 404, "code", "404");
    // Wind: a speed of 0..30 m/s or a grade 1..3, not both, optionally where from (0..360); mode: 3 or 4
    const QString wind = QStringLiteral("//sim/drones/PLM24A0001/wind");
    // These take the rule apart piece by piece: a direction without a strength, both strengths at
    // once, each limit overstepped, a grade that is not whole, a number as text and an unknown
    // key. 31 and 361 lie one past their limits of 30 and 360.
    for (const char *body : {"{}", R"({"from":90})", R"({"speed":4,"grade":2})", R"({"speed":-1})", R"({"speed":31})", R"({"grade":4})",
                             R"({"grade":1.5})", R"({"speed":"4"})", R"({"speed":4,"from":361})", R"({"speed":4,"gust":2})"})
        row(qPrintable(QStringLiteral("wind %1").arg(QLatin1String(body))), "none", "PUT", wind, body, 400, "code", "400");
    // A valid mode does not excuse an extra key: throttle belongs to the sticks address and makes
    // the last body fail.
    for (const char *body : {"{}", R"({"mode":10})", R"({"mode":"3"})", R"({"mode":3,"throttle":0})"})
        row(qPrintable(QStringLiteral("mode %1").arg(QLatin1String(body))), "none", "PUT", "//sim/drones/PLM24A0001/mode", body, 400, "code",
            "400");
    row("wind of an unknown drone", "none", "PUT", "//sim/drones/NOPE/wind", R"({"grade":2})", 404, "code", "404");
    row("mode of an unknown drone", "none", "PUT", "//sim/drones/NOPE/mode", R"({"mode":3})", 404, "code", "404");
    row("flight of an unknown drone", "none", "PUT", "//sim/drones/NOPE/flight", R"({"flight":"hover"})", 404, "code", "404");
    // Picture addresses are the ones an upload handed out, or empty
    const QString refusedImage = QStringLiteral("imageUrl 只能为空或本服务上传接口返回的地址");
    // The raw string needs the extra "j" because the body contains a closing bracket followed by a
    // quote, which would end an ordinary raw string early.
    row("field image javascript", "teacher", "PUT", "/train/v1/airfields/1", R"j({"imageUrl":"javascript:alert(1)"})j", 400, "msg",
        refusedImage);
    row("field image file", "teacher", "PUT", "/train/v1/airfields/1", R"({"imageUrl":"file:///etc/passwd"})", 400, "msg", refusedImage);
    // This address has the form of an uploaded picture, but no upload handed it out, so looking
    // right is not enough. uploadRoundTrip shows the accepted case.
    row("field image never uploaded", "teacher", "PUT", "/train/v1/airfields/1",
        R"({"imageUrl":"http://127.0.0.1:1/files/0123456789abcdef0123456789abcdef.png"})", 400, "msg", refusedImage);
    // A very long address gets the same answer as a short wrong one; the message compared here
    // does not repeat the 200 KB back.
    row("field image 200 KB", "teacher", "PUT", "/train/v1/airfields/1",
        R"({"imageUrl":"http://127.0.0.1/)" + QByteArray(200 * 1024, 'a') + R"("})", 400, "msg", refusedImage);
    row("answer image javascript", "student", "POST", "/train/v1/routePlanAnswers",
        R"({"questionId":1,"beginTime":1,"finishedTime":2,"startPointLongitude":120,"startPointLatitude":30,"imageUrl":"javascript:x","points":[{"longitude":120,"latitude":30,"height":30,"duration":5}],"setting":{"horizontal":5,"vertical":2,"swerve":"停止转弯","closed":true}})",
        400, "msg", refusedImage);
    // The address exists but not for this method, which is told apart from an unknown address: 405
    // here, 404 for "unknown endpoint".
    row("wrong method", "teacher", "DELETE", "/user/licenseGrades", {}, 405, "code", "405");
}

// Checks the shape that all these answers share and then the single value of the row. A success
// carries "data"; a refusal carries a "code" equal to its HTTP status; both carry a message.
void TstSimRest::envelopes()
{
    QFETCH(QString, role);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, probePath);
    QFETCH(QString, expected);
    QUrl encoded(m_sim->baseUrl().toString() + path); // percent-encodes the Chinese query values
    // send adds the base address itself, so it is cut off again after the encoding. Paths that
    // begin with two slashes keep them through this and still reach the server's root.
    const Answer a = send(m_sim->baseUrl(), method, encoded.toString(QUrl::FullyEncoded).mid(m_sim->baseUrl().toString().size()),
                          body, tokenFor(role));
    QCOMPARE(a.status, status);
    QCOMPARE(a.contentType, QByteArray("application/json"));
    if (status == 200)
        QVERIFY(a.body.contains("data"));
    else
        QCOMPARE(a.body.value("code").toInt(), status);
    QVERIFY(!a.body.value("msg").toString().isEmpty());
    QCOMPARE(probe(a.body, probePath), expected);
}

void TstSimRest::unauthorized_data()
{
    QTest::addColumn<QString>("token");
    // Matches the teacher account with id 1 that the simulator knows, so each token below differs
    // from a working one in a single respect.
    const sim::Account teacher{sim::Role::Teacher, 1, {}, {}, 1, 0, {}, true};
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QTest::newRow("no token") << QString();
    QTest::newRow("not a token") << QStringLiteral("abc");
    QTest::newRow("other secret") << sim::TokenService("guessed", 3600).issue(teacher);
    // The clock handed to the service runs two hours behind and the token lasts one hour, so it
    // ran out an hour before the test started.
    QTest::newRow("expired") << sim::TokenService(secret, 3600, [now] { return now - 7200; }).issue(teacher);
    sim::Account ghost = teacher;
    // The token is signed correctly and still current, but no account has this id. It shows that
    // the account is looked up and the signature alone is not enough.
    ghost.id = 999;
    QTest::newRow("unknown account") << sim::TokenService(secret, 3600).issue(ghost);
}

void TstSimRest::unauthorized()
{
    QFETCH(QString, token);
    // Three different addresses are tried with each token, so that the check is not tied to one
    // handler. The missing "data" shows that nothing leaks out along with the refusal.
    for (const char *path : {"/user/v1/drones", "/train/v1/airfields?pageSize=9999", "/train/v1/returnTrips"}) {
        const Answer a = get(QString::fromLatin1(path), token);
        QCOMPARE(a.status, 401);
        QCOMPARE(a.body.value("code").toInt(), 401);
        QVERIFY(!a.body.value("msg").toString().isEmpty());
        QVERIFY(!a.body.contains("data"));
    }
    // A valid token of the same secret is accepted (the cases above fail for their own reason only).
    QCOMPARE(get(QStringLiteral("/user/v1/drones"), sim::TokenService(secret, 3600).issue({sim::Role::Teacher, 1, {}, {}, 1, 0, {}, true})).status,
             200);
}

void TstSimRest::qrSignIn_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("tokenPath"); // empty: bound, success on scan
    QTest::addColumn<QString>("loginKey");
    QTest::addColumn<QString>("profileKey");
    QTest::addColumn<QString>("name");
    QTest::newRow("bound teacher") << teacherPhone << QString() << QString() << "user" << "张建国";
    QTest::newRow("bound student") << "YH240002" << QString() << QString() << "student" << "陈思雨";
    // This student differs from those used by signInLockout and scanCommand. A sign-in or a
    // lockout changes an account, so sharing one would make the result depend on the order of the
    // tests.
    QTest::newRow("unbound student") << "YH240005" << "/user/student/token" << "sn" << "student" << "孙宇航";
}

// Walks through a scene's states: waiting, then success for a bound account, or unbind and then
// success once the password is right. The status address is asked after each step, because that is
// where a station learns of the change.
void TstSimRest::qrSignIn()
{
    QFETCH(QString, login);
    QFETCH(QString, tokenPath);
    QFETCH(QString, loginKey);
    QFETCH(QString, profileKey);
    QFETCH(QString, name);
    const QUrl base = m_sim->baseUrl();
    const Answer qr = send(base, "GET", QStringLiteral("/user/wechat/mini/qrcode"));
    QCOMPARE(qr.status, 200);
    QImage picture;
    QVERIFY(picture.loadFromData(QByteArray::fromBase64(qr.at("data/qrCode").toString().toLatin1()), "JPEG"));
    QVERIFY(picture.width() > 100);
    const QString scene = qr.at("data/sceneId").toString();
    const QString statusPath = QStringLiteral("/user/wechat/mini/status?sceneId=") + scene;
    QCOMPARE(send(base, "GET", statusPath).at("data/status").toString(), QStringLiteral("waiting"));

    const QJsonObject scan{{"sceneId", scene}, {"account", login}};
    const Answer scanned = send(base, "POST", QStringLiteral("//sim/scan"), QJsonDocument(scan).toJson());
    QCOMPARE(scanned.status, 200);
    if (!tokenPath.isEmpty()) {
        QCOMPARE(send(base, "GET", statusPath).at("data/status").toString(), QStringLiteral("unbind"));
        // A wrong password must leave the scene at unbind and still usable; the right one is then
        // sent with the same scene and succeeds.
        const QJsonObject wrong{{loginKey, login}, {"password", "nope"}, {"sceneId", scene}};
        QCOMPARE(send(base, "POST", tokenPath, QJsonDocument(wrong).toJson()).status, 400);
        QCOMPARE(send(base, "GET", statusPath).at("data/status").toString(), QStringLiteral("unbind"));
        const QJsonObject right{{loginKey, login}, {"password", password}, {"sceneId", scene}};
        QCOMPARE(send(base, "POST", tokenPath, QJsonDocument(right).toJson()).status, 200);
    }
    const Answer done = send(base, "GET", statusPath);
    QCOMPARE(done.at("data/status").toString(), QStringLiteral("success"));
    const QJsonObject info = done.at("data/info").toObject();
    QCOMPARE(info.value(profileKey).toObject().value("name").toString(), name);
    // The info holds one profile, under "user" for teachers or "student" for students. The other
    // key must be absent, not merely empty, so a client can tell the roles apart by it.
    QCOMPARE(info.contains(profileKey == QLatin1String("user") ? "student" : "user"), false);
    // The token's payload carries exp and works on signed endpoints.
    const QByteArray payload = QByteArray::fromBase64(info["token"].toString().split('.').value(1).toLatin1(), QByteArray::Base64UrlEncoding);
    // The middle part of a JWT is JSON in the URL form of base64. Its exp counts seconds, hence
    // the comparison with seconds and not milliseconds.
    QVERIFY(QJsonDocument::fromJson(payload).object().value("exp").toInteger() > QDateTime::currentSecsSinceEpoch());
    QCOMPARE(get(QStringLiteral("/train/v1/envs"), info["token"].toString()).status, 200);
    // The scene is used up.
    QCOMPARE(send(base, "POST", QStringLiteral("//sim/scan"), QJsonDocument(scan).toJson()).status, 400);
}

void TstSimRest::fieldLifecycle()
{
    const sim::geo::LngLat c1{120.0101, 30.3002};
    const sim::geo::LngLat c2 = sim::geo::destination(c1, 10, 45); // radius 5 m: licence 2
    // All coordinates and both grades are given, since creating a field refuses missing keys. The
    // empty imageUrl is allowed and means no picture.
    QJsonObject field{{"name", "测试场地"}, {"envGradeId", 1}, {"licenseGradeId", 2}, {"circle1Lng", c1.lng},
                      {"circle1Lat", c1.lat}, {"circle2Lng", c2.lng}, {"circle2Lat", c2.lat}, {"imageUrl", ""}};
    const Answer created = post(QStringLiteral("/train/v1/airfields"), field, m_teacher);
    QCOMPARE(created.status, 200);
    const QString path = QStringLiteral("/train/v1/airfields/%1").arg(created.at("data/id").toInteger());
    QCOMPARE(get(path, m_student).at("data/name").toString(), QStringLiteral("测试场地"));

    // Only the name is sent. The checks after it confirm that the name changed and that a
    // coordinate left out of the request kept its value.
    const Answer renamed = send(m_sim->baseUrl(), "PUT", path, R"({"name":"测试场地二"})", m_teacher);
    QCOMPARE(renamed.status, 200);
    QCOMPARE(get(path, m_teacher).at("data/name").toString(), QStringLiteral("测试场地二"));
    QCOMPARE(get(path, m_teacher).at("data/circle2Lat").toDouble(), c2.lat);
    // Two fields of the demo data and the one just made. The delete at the end brings the count
    // back, so later tests find the list as it was.
    QCOMPARE(get(QStringLiteral("/train/v1/airfields?pageSize=9999"), m_teacher).at("data/total").toInt(), 3);

    // The student's attempt comes first and must leave the field in place; if it removed it, the
    // teacher's delete after it would not answer 200.
    QCOMPARE(send(m_sim->baseUrl(), "DELETE", path, {}, m_student).status, 403);
    QCOMPARE(send(m_sim->baseUrl(), "DELETE", path, {}, m_teacher).status, 200);
    QCOMPARE(get(path, m_teacher).status, 404);
}

// Field 1, drawn in GCJ-02 as the station draws it, lies within sight of the station's opening map view.
void TstSimRest::demoFieldInTheStationsOpeningView()
{
    const sim::geo::LngLat stationInitialCentre{118.85221457, 32.07473843}; // mirrors the station's initial map centre (GCJ-02)
    const Answer field = get(QStringLiteral("/train/v1/airfields/1"), m_teacher);
    QCOMPARE(field.status, 200);
    const sim::geo::LngLat circle1{field.at("data/circle1Lng").toDouble(), field.at("data/circle1Lat").toDouble()};
    // The stored position is WGS-84 while the map centre is GCJ-02, so it is converted before
    // measuring; a distance between the two systems would include the shift between them.
    const double metres = sim::geo::distanceMetres(sim::geo::wgs84ToGcj02(circle1), stationInitialCentre);
    QVERIFY2(metres < 150, qPrintable(QString::number(metres)));
    QVERIFY(sim::geo::distanceMetres(circle1, stationInitialCentre) > 300); // the WGS-84 point itself lies off the view
}

void TstSimRest::uploads_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");
    const QByteArray form = "multipart/form-data; boundary=B0UND";
    // The label says JPEG but the bytes are HTML. The refusal has to come from looking at the
    // content.
    QTest::newRow("text claiming jpeg") << multipartBody("<html></html>", "image/jpeg", "field-cover") << form << 400;
    QTest::newRow("no file part") << QByteArray("--B0UND\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\nx\r\n--B0UND--")
                                  << form << 400;
    QTest::newRow("unknown part") << QByteArray("--B0UND\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n--B0UND--")
                                  << form << 400;
    // The body is well formed here; only the header fails to say where its parts are divided.
    QTest::newRow("no boundary") << multipartBody(pngBytes(), "image/png", {}) << QByteArray("multipart/form-data") << 400;
    // The boundary line and part headers take 112 bytes, so 120 leaves eight bytes of the picture
    // and no closing boundary.
    QTest::newRow("cut off") << multipartBody(pngBytes(), "image/png", {}).left(120) << form << 400;
    // The closing boundary is taken off so that more parts can follow. Two parts are there already
    // and the loop adds 15, which makes seventeen before the body is closed again.
    QByteArray manyParts = multipartBody(pngBytes(), "image/png", "field-cover").chopped(QByteArray("--B0UND--\r\n").size());
    for (int i = 0; i < 15; ++i)
        manyParts += "--B0UND\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n\r\n";
    QTest::newRow("seventeen parts") << manyParts + "--B0UND--\r\n" << form << 400;
    // Three bytes of JPEG start mark come before 5 MB of zeros, so the file is just over the limit
    // and does not fail for its type. Size has a status of its own, 413.
    QTest::newRow("over 5 MB") << multipartBody(QByteArray("\xFF\xD8\xFF") + QByteArray(5 * 1024 * 1024, '\0'), "image/jpeg", {})
                               << form << 413;
}

void TstSimRest::uploads()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    const Answer a = send(m_sim->baseUrl(), "POST", QStringLiteral("/train/v1/files/upload"), body, m_teacher, contentType);
    QCOMPARE(a.status, status);
    QCOMPARE(a.body.value("code").toInt(), status);
    QVERIFY(!a.body.value("msg").toString().isEmpty());
}

void TstSimRest::uploadRoundTrip_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("with a type") << QByteArray("field-cover");
    QTest::newRow("without a type part") << QByteArray(); // the station leaves an empty type out
}

// Follows a picture through its whole life: refused without a token, stored, fetched back byte for
// byte, and set as a field's picture.
void TstSimRest::uploadRoundTrip()
{
    QFETCH(QByteArray, type);
    const QByteArray png = pngBytes();
    const QByteArray body = multipartBody(png, "image/jpeg", type);
    const QByteArray form = "multipart/form-data; boundary=B0UND";
    QCOMPARE(send(m_sim->baseUrl(), "POST", QStringLiteral("/train/v1/files/upload"), body, {}, form).status, 401);
    const Answer a = send(m_sim->baseUrl(), "POST", QStringLiteral("/train/v1/files/upload"), body, m_teacher, form);
    QCOMPARE(a.status, 200);
    const QUrl fileUrl(a.at("data/fileUrl").toString());
    QCOMPARE(fileUrl.host(), QStringLiteral("127.0.0.1"));
    // The returned address is complete, but send joins a base and a path, so it is split into
    // server and path first. No token is given: the picture can be fetched without signing in.
    const Answer fetched = send(QUrl(fileUrl.toString(QUrl::RemovePath)), "GET", fileUrl.path());
    QCOMPARE(fetched.status, 200);
    QCOMPARE(fetched.contentType, QByteArray("image/png")); // judged by its bytes
    QCOMPARE(fetched.raw, png);
    // The slash is escaped so that the client does not tidy the path up before sending. The server
    // has to refuse the name itself, since decoded it would point outside the folder of uploads.
    QCOMPARE(send(QUrl(fileUrl.toString(QUrl::RemovePath)), "GET", QStringLiteral("/files/..%2Fschool.sqlite")).status, 400);
    // The address handed out is accepted as a field picture.
    const QJsonObject picture{{"imageUrl", fileUrl.toString()}};
    QCOMPARE(send(m_sim->baseUrl(), "PUT", QStringLiteral("/train/v1/airfields/2"), QJsonDocument(picture).toJson(), m_teacher).status, 200);
    QCOMPARE(get(QStringLiteral("/train/v1/airfields/2"), m_teacher).at("data/imageUrl").toString(), fileUrl.toString());
}

// A question not yet in effect is hidden from students, in the list and by its id alike.
void TstSimRest::questionsTakeEffectForStudents()
{
    const qint64 tomorrow = QDateTime::currentMSecsSinceEpoch() + 24 * 3600 * 1000;
    const QJsonObject question{{"name", "明天的考题"}, {"templateId", 3}, {"effectiveTime", tomorrow}, {"expireTime", tomorrow + 3600000},
                               {"param", QJsonObject{{"n1", 3}, {"h1", 25}, {"t1", 10}, {"d1", 80}, {"v1", 6}, {"v2", 2}, {"m1", "不转弯"}}}};
    const Answer created = post(QStringLiteral("/train/v1/routePlanQuestions"), question, m_teacher);
    QCOMPARE(created.status, 200);
    const QString path = QStringLiteral("/train/v1/routePlanQuestions/%1").arg(created.at("data/id").toInteger());
    QCOMPARE(get(path, m_teacher).status, 200);
    // 404 and not 403, so a student gets the same answer as for an id that does not exist.
    QCOMPARE(get(path, m_student).status, 404);
    const QJsonArray listed = get(QStringLiteral("/train/v1/routePlanQuestions?pageSize=999"), m_student).at("data/records").toArray();
    // Compared by id, because the list may hold other questions, including ones made by earlier
    // tests.
    for (const QJsonValue &q : listed)
        QVERIFY(q["id"].toInteger() != created.at("data/id").toInteger());
}

void TstSimRest::signInLockout_data()
{
    QTest::addColumn<QString>("tokenPath");
    QTest::addColumn<QString>("loginKey");
    QTest::addColumn<QString>("login");
    // One account that exists and one that does not go through identical checks, so the answers do
    // not tell which logins are real. The student is not used by other tests, which matters
    // because the account is locked afterwards.
    QTest::newRow("known student") << "/user/student/token" << "sn" << "YH240004";
    QTest::newRow("unknown teacher") << "/user/user/token" << "phone" << "13800000000";
}

// Five wrong passwords in a row, then 429 with a clear msg, for known and unknown accounts alike.
void TstSimRest::signInLockout()
{
    QFETCH(QString, tokenPath);
    QFETCH(QString, loginKey);
    QFETCH(QString, login);
    const QString scene = get(QStringLiteral("/user/wechat/mini/qrcode"), {}).at("data/sceneId").toString();
    const QJsonObject wrong{{loginKey, login}, {"password", "guess"}, {"sceneId", scene}};
    for (int i = 0; i < 5; ++i) {
        const Answer a = post(tokenPath, wrong, {});
        QCOMPARE(a.status, 400);
        QCOMPARE(a.at("msg").toString(), QStringLiteral("账号或密码错误"));
    }
    QJsonObject right = wrong;
    // The sixth try sends the password that would normally work. Getting 429 shows that the lock
    // is decided by the count of failures and not by the password.
    right["password"] = password;
    const Answer locked = post(tokenPath, right, {});
    QCOMPARE(locked.status, 429);
    QCOMPARE(locked.at("code").toInt(), 429);
    QVERIFY(locked.at("msg").toString().contains(QStringLiteral("次数过多")));
}

// The data folder and everything in it are the user's own from the start.
void TstSimRest::dataIsPrivate()
{
    QTemporaryDir parent;
    // The folder does not exist yet, so the simulator has to create it and set its permissions.
    // Checking the QTemporaryDir itself would prove nothing, as Qt makes that one private.
    const QString dir = parent.path() + QStringLiteral("/data");
    {
        // The inner block ends the process before the folder is walked, so its files are final. No
        // settings are written here; signing in works because this teacher is bound and needs no
        // password.
        SimProcess sim({}, dir);
        QVERIFY(sim.ok());
        const Answer upload = send(sim.baseUrl(), "POST", QStringLiteral("/train/v1/files/upload"),
                                   multipartBody(pngBytes(), "image/png", {}), signIn(sim.baseUrl(), teacherPhone),
                                   "multipart/form-data; boundary=B0UND");
        QCOMPARE(upload.status, 200);
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(dir).permissions() & others, QFileDevice::Permissions());
    // Hidden entries and subfolders are included, so that side files and the folders holding
    // uploads are judged as well.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QVERIFY2((entry.permissions() & others) == QFileDevice::Permissions(), qPrintable(entry.filePath()));
        files += entry.isFile();
    }
    // Without this count the loop would also pass on an empty folder.
    QVERIFY(files >= 3); // settings, database, the upload and the demo pictures
}

void TstSimRest::routePlanJudging()
{
    // Question 1: closed rectangle, 4 waypoints at 35 m, 5 s stays, 50 m legs, 5 and 2 m/s, stop turns.
    QJsonArray points;
    sim::geo::LngLat p{119.99, 30.42};
    // Starting at the first corner, each turn stores the current point and then moves 50 m north,
    // east, south and west. The last move leads back to about the start and is not stored; the
    // "closed" setting stands for that leg.
    for (double bearing : {0.0, 90.0, 180.0, 270.0}) {
        points.append(QJsonObject{{"longitude", p.lng}, {"latitude", p.lat}, {"height", 35}, {"duration", 5}});
        p = sim::geo::destination(p, 50, bearing);
    }
    QJsonObject answer{{"questionId", 1},       {"beginTime", qint64(1700000000000)},       {"finishedTime", qint64(1700000060000)},
                       {"startPointLongitude", 119.99}, {"startPointLatitude", 30.4195}, {"imageUrl", ""},
                       {"points", points},
                       {"setting", QJsonObject{{"horizontal", 5}, {"vertical", 2}, {"swerve", "停止转弯"}, {"closed", true}}}};
    const Answer passed = post(QStringLiteral("/train/v1/routePlanAnswers"), answer, m_student);
    QCOMPARE(passed.status, 200);
    QCOMPARE(passed.at("data/isPass").toBool(), true);
    QCOMPARE(passed.at("data/errors").toArray().size(), 0);

    // A second answer by the same student is refused. This is an exception to the usual envelope:
    // the HTTP status is 409 but the body's code is 500131, so a client has to read the code and
    // not derive it.
    const Answer again = post(QStringLiteral("/train/v1/routePlanAnswers"), answer, m_student);
    QCOMPARE(again.status, 409);
    QCOMPARE(again.at("code").toInt(), 500131);
    QVERIFY(!again.at("msg").toString().isEmpty());

    // Another account breaks three rules: one message each.
    QJsonObject setting = answer["setting"].toObject();
    setting["closed"] = false;
    setting["swerve"] = "协调转弯";
    answer["setting"] = setting;
    // toObject gives a copy, so the changed point has to be put back into the array and the array
    // back into the answer, or the request would go out unchanged. Index 2 is the third waypoint,
    // as the expected message counts from one.
    QJsonObject low = points[2].toObject();
    low["height"] = 20;
    points[2] = low;
    answer["points"] = points;
    // Sent with the teacher's token because the student has used up their answer to this question
    // and would get 409 instead of a judgement.
    const Answer failed = post(QStringLiteral("/train/v1/routePlanAnswers"), answer, m_teacher);
    QCOMPARE(failed.status, 200);
    QCOMPARE(failed.at("data/isPass").toBool(), false);
    QStringList messages;
    for (const QJsonValue &e : failed.at("data/errors").toArray())
        messages << e["message"].toString();
    // The comparison covers order as well as wording: closure first, then height, then turning,
    // whatever order the answer broke them in.
    QCOMPARE(messages, (QStringList{"航线应为闭合航线", "航点高度应为35米（第3个航点不符）", "转弯方式应为停止转弯"}));
}

void TstSimRest::returnTrips()
{
    // Taken before any record is made. The list below starts one second earlier, which takes in
    // both new records without depending on the exact moment of storing.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject record{{"droneId", 1}, {"homeLng", 118.84664}, {"homeLat", 32.07718}, {"lostLng", 118.84754}, {"lostLat", 32.07768},
                             {"lostHeight", 25.5}, {"teacherId", 1}, {"studentId", 2}, {"trainType", 2}};
    QCOMPARE(post(QStringLiteral("/train/v1/returnTrips"), record, m_teacher).status, 200);
    // A student signed in after the teacher records for themself with the teacher's id.
    QJsonObject own = record;
    // With no studentId in the body, the record has to take the student from the token; the check
    // for 1 below confirms it, as the first record names student 2.
    own.remove("studentId");
    QCOMPARE(post(QStringLiteral("/train/v1/returnTrips"), own, m_student).status, 200);

    const QString today = QStringLiteral("/train/v1/returnTrips?pageNum=1&pageSize=99999&startTimeBegin=%1").arg(before - 1000);
    const Answer list = get(today, m_teacher);
    QCOMPARE(list.at("data/total").toInt(), 2);
    // The list runs from newest to oldest, so index 0 is the second record sent and index 1 the
    // first.
    const QJsonObject newest = list.at("data/records/0").toObject();
    QCOMPARE(newest["studentId"].toInt(), 1);
    const QJsonObject first = list.at("data/records/1").toObject();
    QCOMPARE(first["studentId"].toInt(), 2);
    QCOMPARE(first["lostHeight"].toDouble(), 25.5);
    QCOMPARE(first["homeLat"].toDouble(), 32.07718);
    QCOMPARE(first["teacherId"].toInt(), 1);
    QCOMPARE(first["droneId"].toInt(), 1);
    QVERIFY(first["isPass"].isBool()); // judged by the drone side

    // A start an hour ahead must give nothing, which shows that the time filter is really applied.
    QCOMPARE(get(QStringLiteral("/train/v1/returnTrips?startTimeBegin=%1").arg(before + 3600000), m_teacher).at("data/total").toInt(), 0);
    // With one record per page, page 2 holds the older one, so paging follows the same
    // newest-first order.
    QCOMPARE(get(QStringLiteral("/train/v1/returnTrips?pageNum=2&pageSize=1&startTimeBegin=%1").arg(before - 1000), m_teacher).at("data/records/0/studentId").toInt(), 2);
    QCOMPARE(get(today, m_student).at("data/total").toInt(), 1); // students see their own
    // The record belongs to the first teacher, so the second one sees an empty list and not an
    // error.
    QCOMPARE(get(today, m_otherTeacher).at("data/total").toInt(), 0);
}

void TstSimRest::tiles_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("imagery") << "style=6&x=108808&y=53195&z=17" << 200 << false;
    QTest::newRow("overlay") << "style=8&x=27202&y=13298&z=15" << 200 << true;
    QTest::newRow("world") << "style=6&x=0&y=0&z=0" << 200 << false;
    QTest::newRow("unknown style") << "style=7&x=0&y=0&z=0" << 400 << false;
    // Zoom 1 has two tiles across, numbered 0 and 1, so 2 is the first x outside. At zoom 17 the
    // limit is 2^17 = 131072, and the imagery row's 108808 lies within it.
    QTest::newRow("x outside zoom") << "style=6&x=2&y=0&z=1" << 400 << false;
    QTest::newRow("missing z") << "style=6&x=0&y=0" << 400 << false;
}

void TstSimRest::tiles()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(bool, transparent);
    // Tiles are served from the root of the server, so "/api" is removed from the base.
    const QUrl origin(m_sim->baseUrl().toString(QUrl::RemovePath));
    const Answer a = send(origin, "GET", QStringLiteral("/tiles?") + query);
    QCOMPARE(a.status, status);
    if (status != 200)
        return;
    QCOMPARE(a.contentType, QByteArray("image/png"));
    QImage tile;
    QVERIFY(tile.loadFromData(a.raw, "PNG"));
    QCOMPARE(tile.size(), QSize(256, 256));
    // Two points near different edges are looked at, and for the overlay one clear pixel is
    // enough, in case something is drawn over the other. Imagery must be opaque at both.
    QCOMPARE(qAlpha(tile.pixel(128, 3)) == 0 || qAlpha(tile.pixel(3, 128)) == 0, transparent);
    QCOMPARE(send(origin, "GET", QStringLiteral("/tiles?") + query).raw, a.raw); // deterministic
}

// Uses its own process because the demo option makes scenes succeed without a scan, which would
// upset the tests that check the waiting state.
void TstSimRest::demoScansByItself()
{
    SimProcess demo({QStringLiteral("--demo"), QStringLiteral("--scan-delay"), QStringLiteral("0")});
    QVERIFY2(demo.ok(), qPrintable(demo.error()));
    const QString scene = send(demo.baseUrl(), "GET", QStringLiteral("/user/wechat/mini/qrcode")).at("data/sceneId").toString();
    QString status;
    // There is no pause between polls; each one is a full request, and the loop gives up after 500
    // so that a missing scan fails the test instead of hanging it.
    for (int poll = 0; poll < 500 && status != QLatin1String("success"); ++poll)
        status = send(demo.baseUrl(), "GET", QStringLiteral("/user/wechat/mini/status?sceneId=") + scene).at("data/status").toString();
    QCOMPARE(status, QStringLiteral("success"));
}

void TstSimRest::scanCommand()
{
    const QString scene = get(QStringLiteral("/user/wechat/mini/qrcode"), {}).at("data/sceneId").toString();
    QProcess cli;
    // Runs the simulator's own program again, this time as a command that talks to the running
    // one. The environment variable has to hold the path of that program.
    cli.start(qEnvironmentVariable("PELMORA_SIM"),
              {QStringLiteral("scan"), m_sim->baseUrl().toString(), scene, QStringLiteral("YH240006")});
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    // The result is checked twice: in what the command prints and in the scene's status on the
    // server, so printing the right word alone would not pass.
    QVERIFY(cli.readAllStandardOutput().contains("unbind"));
    QCOMPARE(get(QStringLiteral("/user/wechat/mini/status?sceneId=") + scene, {}).at("data/status").toString(), QStringLiteral("unbind"));

    QProcess refused;
    refused.start(qEnvironmentVariable("PELMORA_SIM"), {QStringLiteral("scan"), m_sim->baseUrl().toString(), scene, QStringLiteral("nobody")});
    QVERIFY(refused.waitForFinished(20000));
    // An unknown account must show in the exit code, so that scripts can notice it.
    QCOMPARE(refused.exitCode(), 1);
}

// QTest calls this after each test function and each data row, also when a check failed and left
// the function early. That keeps a fault set by plainAnswers or trickle away from the next test.
void TstSimRest::cleanup()
{
    send(m_sim->baseUrl(), "DELETE", QStringLiteral("//sim/rest-faults"));
}

void TstSimRest::plainAnswers_data()
{
    QTest::addColumn<QJsonObject>("mode");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("raw");
    // Without the fault this request gets 404, as "delete unknown field" in the envelopes shows.
    // The 200 with no type and no bytes therefore comes from the fault. The prefix includes
    // "/api", unlike the path column.
    QTest::newRow("empty 200 to a delete") << QJsonObject{{"kind", "plain"}, {"pathPrefix", "/api/train/v1/airfields"}}
                                           << QByteArray("DELETE") << "/train/v1/airfields/99" << 200 << QByteArray() << QByteArray();
    QTest::newRow("plain text") << QJsonObject{{"kind", "plain"}, {"body", "操作成功"}} << QByteArray("GET") << "/train/v1/envs"
                                << 200 << QByteArray("text/plain; charset=utf-8") << QStringLiteral("操作成功").toUtf8();
    QTest::newRow("text error page") << QJsonObject{{"kind", "plain"}, {"status", 503}, {"body", "Service Unavailable"}}
                                     << QByteArray("GET") << "/user/licenseGrades" << 503 << QByteArray("text/plain; charset=utf-8")
                                     << QByteArray("Service Unavailable");
    QTest::newRow("other path untouched") << QJsonObject{{"kind", "plain"}, {"pathPrefix", "/api/train/"}} << QByteArray("GET")
                                          << "/user/licenseGrades" << 200 << QByteArray("application/json") << QByteArray();
    // The prefix "/" covers every path, yet the control address still answers normally. If it did
    // not, cleanup could not switch the fault off again.
    QTest::newRow("control untouched") << QJsonObject{{"kind", "plain"}, {"pathPrefix", "/"}} << QByteArray("GET")
                                       << "//sim/rest-faults" << 200 << QByteArray("application/json") << QByteArray();
}

// "plain" answers with its own status and text, or nothing at all.
void TstSimRest::plainAnswers()
{
    QFETCH(QJsonObject, mode);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, raw);
    QVERIFY(setRestFaults(mode));
    const Answer a = send(m_sim->baseUrl(), method, path, {}, m_teacher);
    QCOMPARE(a.status, status);
    QCOMPARE(a.contentType, contentType);
    // For untouched paths raw is left empty in the table and only a non-empty JSON body is asked
    // for; in the other rows the exact bytes count.
    if (contentType == "application/json")
        QVERIFY(!a.body.isEmpty()); // the normal answer
    else
        QCOMPARE(a.raw, raw);
}

// "trickle": the head at once, the body in many pieces, the connection healthy throughout.
void TstSimRest::trickle()
{
    const QString envs = QStringLiteral("/train/v1/envs");
    // Fetched before the fault is set, so its size and bytes serve as the measure for the slow
    // answer.
    const Answer normal = get(envs, m_teacher);
    QCOMPARE(normal.status, 200);
    // A body of 400 bytes would go out as 50 pieces over about two seconds. The prefix limits this
    // to one address, so the request made in between is answered at full speed.
    QVERIFY(setRestFaults({{"kind", "trickle"}, {"chunkBytes", 8}, {"intervalMs", 40}, {"pathPrefix", "/api/train/v1/envs"}}));
    QNetworkRequest request(QUrl(m_sim->baseUrl().toString() + envs));
    request.setRawHeader("Authorization", "Bearer " + m_teacher.toLatin1());

    // A client that gives up mid-body leaves the simulator serving.
    QNetworkReply *abandoned = m_network.get(request);
    QSignalSpy abandonedHead(abandoned, &QNetworkReply::metaDataChanged);
    // This signal means that the head has arrived, so the abort that follows falls in the middle
    // of the body.
    QVERIFY(abandonedHead.wait(5000));
    abandoned->abort();
    abandoned->deleteLater();

    QNetworkReply *reply = m_network.get(request);
    QSignalSpy head(reply, &QNetworkReply::metaDataChanged);
    QSignalSpy pieces(reply, &QNetworkReply::readyRead);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(head.wait(5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // The full length is announced in the head, while the body is still on its way; a client can
    // therefore tell a slow answer from a short one.
    QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), normal.raw.size());
    QVERIFY(!reply->isFinished());
    QCOMPARE(get(QStringLiteral("/user/licenseGrades"), m_teacher).status, 200); // others are answered meanwhile
    // Checked again after the other request: the slow reply was still running throughout, so the
    // two really overlapped.
    QVERIFY(!reply->isFinished());
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), normal.raw);
    // The network layer may join several pieces into one signal, so the bound is far below the
    // number of pieces sent and only rules out a body that came all at once.
    QVERIFY2(pieces.count() > 3, qPrintable(QString::number(pieces.count())));
    reply->deleteLater();
}

// Starts three processes in turn on one folder of its own: the first changes data, the second must
// find it, and the third is told to reset and must show the demo data again.
void TstSimRest::restartKeepsData()
{
    QTemporaryDir dir;
    writeSettings(dir.path());
    QString fileUrlPath;
    {
        SimProcess first({}, dir.path());
        QVERIFY(first.ok());
        const QString token = signIn(first.baseUrl(), teacherPhone);
        const QByteArray form = "multipart/form-data; boundary=B0UND";
        const Answer upload = send(first.baseUrl(), "POST", QStringLiteral("/train/v1/files/upload"),
                                   multipartBody(pngBytes(), "image/png", "field-cover"), token, form);
        // Only the path is kept, because the next process may listen on another port.
        fileUrlPath = QUrl(upload.at("data/fileUrl").toString()).path();
        const Answer put = send(first.baseUrl(), "PUT", QStringLiteral("/train/v1/airfields/1"),
                                QJsonDocument(QJsonObject{{"name", "改名后的场地"}, {"imageUrl", upload.at("data/fileUrl")}}).toJson(), token);
        QCOMPARE(put.status, 200);
        // Stopped explicitly so that the exit can be examined; the later checks are about data
        // left by an orderly end, not by a crash.
        first.stop();
        QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.process().exitCode(), 0);
    }
    SimProcess second({}, dir.path());
    QVERIFY(second.ok());
    // Tokens stay valid across a restart: the secret lives in the data folder.
    const QString token = signIn(second.baseUrl(), teacherPhone);
    const Answer field = send(second.baseUrl(), "GET", QStringLiteral("/train/v1/airfields/1"), {}, token);
    QCOMPARE(field.at("data/name").toString(), QStringLiteral("改名后的场地"));
    const QUrl imageUrl(field.at("data/imageUrl").toString());
    // The address was stored while the first process was running, so the port in it has to follow
    // the process that is answering now.
    QCOMPARE(imageUrl.port(), second.baseUrl().port()); // served by the new process
    // The file itself is fetched under the old path, which shows that the upload survived and not
    // only the record pointing to it.
    QCOMPARE(send(QUrl(second.baseUrl().toString(QUrl::RemovePath)), "GET", fileUrlPath).raw, pngBytes());

    SimProcess reset({QStringLiteral("--reset")}, dir.path());
    QVERIFY(reset.ok());
    const QString again = signIn(reset.baseUrl(), teacherPhone);
    QCOMPARE(send(reset.baseUrl(), "GET", QStringLiteral("/train/v1/airfields/1"), {}, again).at("data/name").toString(),
             QStringLiteral("钟山训练基地一号场"));
}

// Creates the application object and event loop that the network requests, processes and signal
// spies above depend on.
QTEST_MAIN(TstSimRest)
#include "tst_sim_rest.moc"
