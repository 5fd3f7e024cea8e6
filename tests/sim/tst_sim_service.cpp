// Unit tests of the simulator's training-service pieces: tokens, passwords, route judging, multipart,
// picture sniffing, routing and QR sign-in scenes (with a hand-driven clock).

#include "auth/Jwt.h"
#include "auth/PasswordHash.h"
#include "files/FileStore.h"
#include "files/Multipart.h"
#include "geo/Geo.h"
#include "planning/RouteJudge.h"
#include "qr/SignIn.h"
#include "school/DemoSchool.h"
#include "school/School.h"
#include "school/SimSettings.h"
#include "server/Router.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace sim;

// Exercises the simulator's service classes and free functions by calling them directly.
// Table-driven slots take their rows from the function with the same name plus _data: Qt Test runs
// the slot once per row, and QFETCH reads each column by name and type. Where time matters,
// TokenService and SignIn get a lambda that reads a local variable, so changing that variable is
// what makes time pass. The sign-in and demo-field slots each open a School in their own temporary
// directory, so no account state carries over between them.
class TstSimService : public QObject {
    Q_OBJECT

private slots:
    void tokenRoundTrip();
    void tokenRejected_data();
    void tokenRejected();
    void passwordHash();
    void judge_data();
    void judge();
    void multipart_data();
    void multipart();
    void sniff_data();
    void sniff();
    void router_data();
    void router();
    void signInScenes();
    void signInLockout();
    void demoFieldsAreTwoRadiiApart();
};

namespace {
// Sets just the members the token cases depend on; tokenRoundTrip expects the id 7 and the role
// back as claims.
Account teacher()
{
    Account a;
    a.role = Role::Teacher;
    a.id = 7;
    a.teacherId = 7;
    return a;
}
} // namespace

void TstSimService::tokenRoundTrip()
{
    qint64 now = 1000;
    // The clock is captured by reference, so the service sees later changes to now. It counts in
    // seconds, like the lifetime of 60.
    TokenService tokens("secret", 60, [&now] { return now; });
    const auto claims = tokens.verifyBearer("Bearer " + tokens.issue(teacher()).toLatin1());
    QVERIFY(std::holds_alternative<TokenClaims>(claims));
    QCOMPARE(std::get<TokenClaims>(claims).accountId, 7);
    QCOMPARE(std::get<TokenClaims>(claims).role, Role::Teacher);
    // Issued at 1000 with a lifetime of 60, so it expires at 1000 + 60 = 1060.
    QCOMPARE(std::get<TokenClaims>(claims).expiresAt, 1060);
}

void TstSimService::tokenRejected_data()
{
    QTest::addColumn<QString>("kind");
    // The enum travels as an int, which needs no metatype declaration and prints a readable value
    // on a mismatch.
    QTest::addColumn<int>("error");
    QTest::newRow("empty") << "empty" << int(TokenError::Missing);
    QTest::newRow("not a jwt") << "garbage" << int(TokenError::Malformed);
    QTest::newRow("other secret") << "forged" << int(TokenError::BadSignature);
    QTest::newRow("payload edited") << "edited" << int(TokenError::BadSignature);
    QTest::newRow("expired") << "expired" << int(TokenError::Expired);
    // The expiry second itself no longer counts as valid: a token issued at 1000 for 60 s is
    // refused when the clock reads 1060.
    QTest::newRow("expires this second") << "boundary" << int(TokenError::Expired);
}

void TstSimService::tokenRejected()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    qint64 now = 1000;
    TokenService tokens("secret", 60, [&now] { return now; });
    // Issued while the clock still reads 1000. Each branch below then spoils this valid token, or
    // moves the clock, in one way, so the expected error has a single cause.
    QString token = tokens.issue(teacher());
    if (kind == QLatin1String("empty"))
        token.clear();
    else if (kind == QLatin1String("garbage"))
        token = QStringLiteral("abc.def");
    else if (kind == QLatin1String("forged"))
        token = TokenService("other", 60, [&now] { return now; }).issue(teacher());
    else if (kind == QLatin1String("edited")) {
        // Swaps the payload between the two dots and keeps the header and signature. The new exp
        // of 99999 lies far beyond the clock's 1000, so expiry cannot be the reason for the
        // refusal.
        QStringList parts = token.split(QLatin1Char('.'));
        // JWT parts are base64url without padding. Encoding the payload the same way keeps it
        // readable, so the signature check has to catch the edit and not the decoder.
        parts[1] = QString::fromLatin1(QByteArray(R"({"sub":"1","role":"teacher","tid":1,"exp":99999})")
                                           .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        token = parts.join(QLatin1Char('.'));
    } else if (kind == QLatin1String("expired"))
        now += 61;
    else if (kind == QLatin1String("boundary"))
        now += 60;
    // verify takes the bare token, while verifyBearer in tokenRoundTrip takes the whole header
    // value with its "Bearer " prefix.
    const auto result = tokens.verify(token);
    // Checked before std::get, which would throw if the token had been accepted.
    QVERIFY(std::holds_alternative<TokenError>(result));
    QCOMPARE(int(std::get<TokenError>(result)), error);
}

void TstSimService::passwordHash()
{
    // A non-ASCII password also covers the conversion from QString to the bytes that are hashed.
    const QString stored = hashPassword(QStringLiteral("飞行123"));
    QVERIFY(!stored.contains(QStringLiteral("飞行123")));
    QVERIFY(verifyPassword(QStringLiteral("飞行123"), stored));
    QVERIFY(!verifyPassword(QStringLiteral("飞行124"), stored));
    QVERIFY(hashPassword(QStringLiteral("飞行123")) != stored); // salted
    // A stored value that is not in the hash format must give a plain false, not a match or a
    // crash.
    QVERIFY(!verifyPassword(QStringLiteral("x"), QStringLiteral("plain")));
}

namespace {
// Each rule names a parameter and not a value: "waypoints" leads to "n1", which rectParam sets to
// 4. "closed" is the exception and holds its value directly.
const QJsonObject rectRules{{"waypoints", "n1"}, {"height", "h1"}, {"duration", "t1"}, {"legLength", "d1"},
                            {"horizontal", "v1"}, {"vertical", "v2"}, {"swerve", "m1"}, {"closed", true}};
// d1 is a string while the other numbers are JSON numbers, so the judge has to accept both forms;
// the leg-length message in judge_data still reads 50.
const QJsonObject rectParam{{"n1", 4}, {"h1", 30}, {"t1", 5}, {"d1", "50"}, {"v1", 5}, {"v2", 2}, {"m1", "停止转弯"}};

// A 50 m square starting at a point near Hangzhou, flown clockwise.
RoutePlan squarePlan()
{
    RoutePlan plan;
    geo::LngLat p{119.99, 30.42};
    // Each point is added before the step to the next one, so the corners are the start, 50 m
    // north of it, then east, then south. The last step, bearing 270, leads back to the start,
    // which is not added again; the closed flag stands for that leg.
    for (double bearing : {0.0, 90.0, 180.0, 270.0}) {
        plan.points << PlannedPoint{p.lng, p.lat, 30, 5};
        p = geo::destination(p, 50, bearing);
    }
    // These values equal v1, v2 and m1 in rectParam, so the unchanged plan passes and each row's
    // change is the sole source of its errors.
    plan.horizontal = 5;
    plan.vertical = 2;
    plan.swerve = QStringLiteral("停止转弯");
    plan.closed = true;
    return plan;
}
} // namespace

void TstSimService::judge_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("meets every rule") << "" << QStringList{};
    // Dropping the fourth corner makes the closing leg run diagonally from the third corner to the
    // first: 50 × √2, about 70.7 m. It is reported as leg 3, so the closing leg of a closed route
    // is measured too.
    QTest::newRow("one waypoint too few") << "drop" << QStringList{"航点数量应为4个，实际为3个", "相邻航点间距应为50米（第3段航线不符）"};
    // The three remaining legs are still 50 m long, so no leg error joins this one.
    QTest::newRow("open route") << "open" << QStringList{"航线应为闭合航线"};
    // Messages count waypoints from 1, so indexes 1 and 3 appear as 2 and 4, gathered in one
    // message.
    QTest::newRow("height off on two") << "height" << QStringList{"航点高度应为30米（第2、4个航点不符）"};
    QTest::newRow("height within 0.5 m") << "height-close" << QStringList{};
    QTest::newRow("stay time") << "duration" << QStringList{"航点悬停时间应为5秒（第1个航点不符）"};
    // One message per speed, horizontal first; the order matters because whole lists are compared.
    QTest::newRow("speeds") << "speeds" << QStringList{"水平速度应为5米/秒", "垂直速度应为2米/秒"};
    QTest::newRow("turning method") << "swerve" << QStringList{"转弯方式应为停止转弯"};
}

void TstSimService::judge()
{
    QFETCH(QString, change);
    QFETCH(QStringList, errors);
    // A fresh plan for each row, so changes do not add up.
    RoutePlan plan = squarePlan();
    if (change == QLatin1String("drop"))
        plan.points.removeLast();
    else if (change == QLatin1String("open"))
        plan.closed = false;
    else if (change == QLatin1String("height"))
        plan.points[1].height = plan.points[3].height = 31;
    else if (change == QLatin1String("height-close"))
        plan.points[1].height = 30.4;
    else if (change == QLatin1String("duration"))
        plan.points[0].duration = 3;
    else if (change == QLatin1String("speeds"))
        plan.horizontal = 6, plan.vertical = 1;
    else if (change == QLatin1String("swerve"))
        plan.swerve = QStringLiteral("协调转弯");
    const Verdict verdict = judgeRoutePlan(rectRules, rectParam, plan);
    // Compares wording and order, so a reworded message in the judge must be changed in judge_data
    // as well.
    QCOMPARE(verdict.errors, errors);
    QCOMPARE(verdict.isPass, errors.isEmpty());
}

void TstSimService::multipart_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("parts"); // -1: refused
    // QByteArray takes a literal up to its first NUL, so the picture bytes in here must not
    // contain one.
    const QByteArray ok = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"1.jpeg\"\r\n"
                          "Content-Type: image/jpeg\r\n\r\n\xFF\xD8\xFF\r\n--XyZ\r\n"
                          "Content-Disposition: form-data; name=\"type\"\r\n\r\nfield-cover\r\n--XyZ--\r\n";
    QTest::newRow("file and type") << QByteArray("multipart/form-data; boundary=XyZ") << ok << 2;
    QTest::newRow("quoted boundary") << QByteArray("multipart/form-data; boundary=\"XyZ\"") << ok << 2;
    QTest::newRow("no boundary") << QByteArray("multipart/form-data") << ok << -1;
    QTest::newRow("json") << QByteArray("application/json") << ok << -1;
    // The first 80 bytes end inside the first part's Content-Type line, which starts after 7 + 64
    // = 71 bytes. Neither the blank line after the headers nor a closing boundary is there.
    QTest::newRow("unterminated") << QByteArray("multipart/form-data; boundary=XyZ") << ok.left(80) << -1;
    QTest::newRow("part without name")
        << QByteArray("multipart/form-data; boundary=XyZ")
        << QByteArray("--XyZ\r\nContent-Disposition: form-data\r\n\r\nx\r\n--XyZ--") << -1;
    // The file and type parts followed by tiny ones: at most 16 parts in all.
    const auto withTinyParts = [&ok](int extra) {
        // Cuts off the closing boundary, which leaves the body right after a line break, where
        // another part can begin. Each added part has an empty body: the last line break in it
        // belongs to the boundary that follows.
        QByteArray body = ok.chopped(QByteArray("--XyZ--\r\n").size());
        for (int i = 0; i < extra; ++i)
            body += "--XyZ\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n\r\n";
        return body + "--XyZ--\r\n";
    };
    // 2 + 14 = 16 parts, the largest number accepted.
    QTest::newRow("sixteen parts") << QByteArray("multipart/form-data; boundary=XyZ") << withTinyParts(14) << 16;
    // 2 + 15 = 17 parts, one too many, and the whole body is refused instead of being cut down to
    // 16.
    QTest::newRow("seventeen parts") << QByteArray("multipart/form-data; boundary=XyZ") << withTinyParts(15) << -1;
    // At 53 bytes a part this body is about 4.6 MB, so it also shows that a huge number of parts
    // ends in an ordinary refusal.
    QTest::newRow("86000 tiny parts") << QByteArray("multipart/form-data; boundary=XyZ") << withTinyParts(86000) << -1;
}

void TstSimService::multipart()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(int, parts);
    QString error;
    const auto result = parseMultipart(contentType, body, &error);
    // The -1 of the refused rows makes parts >= 0 false, so no parsed value may come back for
    // them.
    QCOMPARE(result.has_value(), parts >= 0);
    if (!result) {
        // A refusal must come with a reason.
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(result->size(), parts);
    // Reading parts 0 and 1 is possible in each accepted row, as they all begin with the same file
    // and type parts.
    QCOMPARE(result->at(0).name, QByteArray("file"));
    QCOMPARE(result->at(0).fileName, QByteArray("1.jpeg"));
    // The line break before the next boundary belongs to the boundary, so the body is exactly
    // these three bytes.
    QCOMPARE(result->at(0).body, QByteArray("\xFF\xD8\xFF"));
    QCOMPARE(result->at(1).body, QByteArray("field-cover"));
}

void TstSimService::sniff_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mime");
    // A hex escape runs on for as long as hex digits follow; the r of "rest" ends \xE0 here.
    // Filler starting with a letter from a to f would change the byte.
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0rest") << "image/jpeg";
    QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1A\nrest") << "image/png";
    QTest::newRow("gif89") << QByteArray("GIF89a...") << "image/gif";
    QTest::newRow("gif87") << QByteArray("GIF87a...") << "image/gif";
    QTest::newRow("html claiming jpeg") << QByteArray("<html>") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TstSimService::sniff()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mime);
    // The function gets the content alone, with no file name or declared type that could sway it.
    QCOMPARE(FileStore::sniffImageType(bytes), mime);
}

void TstSimService::router_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // Read for status 200 only; the other rows are judged by their JSON error body.
    QTest::addColumn<QString>("answer");
    QTest::newRow("list") << QByteArray("GET") << "/api/things" << 200 << "list";
    QTest::newRow("one with id") << QByteArray("GET") << "/api/things/12" << 200 << "one:12";
    QTest::newRow("trailing slash") << QByteArray("GET") << "/api/things/" << 200 << "list";
    // The path is known but has no handler for this method, hence 405 and not 404.
    QTest::newRow("wrong method") << QByteArray("DELETE") << "/api/things" << 405 << "";
    QTest::newRow("unknown") << QByteArray("GET") << "/api/other" << 404 << "";
    // {id} stands for a single path segment, so "1/2" does not fit it.
    QTest::newRow("too deep") << QByteArray("GET") << "/api/things/1/2" << 404 << "";
}

void TstSimService::router()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, answer);
    Router r;
    r.add("GET", QStringLiteral("/api/things"), [](const HttpRequest &) { return HttpReply{200, "text/plain", "list", {}}; });
    // The text matched by {id} arrives as args[0], so "/api/things/12" answers "one:12".
    r.add("GET", QStringLiteral("/api/things/{id}"),
          [](const HttpRequest &q) { return HttpReply{200, "text/plain", "one:" + q.args.value(0).toUtf8(), {}}; });
    HttpRequest request;
    request.method = method;
    request.path = path;
    const HttpReply reply = r.dispatch(request);
    QCOMPARE(reply.status, status);
    if (status == 200) {
        QCOMPARE(QString::fromUtf8(reply.body), answer);
    } else {
        // Error replies carry a JSON object that repeats the status as "code" and has a message
        // for the user.
        const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QCOMPARE(body.value("code").toInt(), status);
        QVERIFY(!body.value("msg").toString().isEmpty());
    }
}

void TstSimService::signInScenes()
{
    // Declared before the school, so it is destroyed after it: the directory must exist for as
    // long as the school is open.
    QTemporaryDir dir;
    SimSettings settings = SimSettings::load(dir.path(), nullptr);
    School school;
    QString error;
    QVERIFY2(school.open(dir.path(), settings, false, &error), qPrintable(error));
    qint64 nowMs = 0;
    // One millisecond clock drives both services. Tokens count in seconds, hence the division by
    // 1000.
    TokenService tokens(settings.tokenSecret, 3600, [&nowMs] { return nowMs / 1000; });
    SignIn signIn(school, tokens, [&nowMs] { return nowMs; });
    // std::get throws if status answers with its error text, so this helper is for scenes that
    // exist.
    const auto statusOf = [&](const QString &scene) { return std::get<QJsonObject>(signIn.status(scene)).value("status").toString(); };

    // A bound teacher's phone signs in at once.
    const QString a = signIn.createScene();
    QCOMPARE(statusOf(a), QStringLiteral("waiting"));
    QCOMPARE(signIn.scan(a, demo::teacherPhone).status, QStringLiteral("success"));
    const QJsonObject info = std::get<QJsonObject>(signIn.status(a)).value("info").toObject();
    QCOMPARE(info.value("user").toObject().value("name").toString(), QStringLiteral("张建国"));
    QVERIFY(info.value("user").toObject().value("roles").isArray());
    // The token handed to the waiting page comes from the same token service, so it verifies
    // there.
    QVERIFY(std::holds_alternative<TokenClaims>(tokens.verify(info.value("token").toString())));
    // A finished scene can still be polled, as above, but cannot be scanned a second time.
    QCOMPARE(signIn.scan(a, demo::teacherPhone).error, QStringLiteral("二维码已使用，请刷新"));

    // An unbound student: unbind, then the password sign-in binds the phone and completes the scene.
    const QString b = signIn.createScene();
    QCOMPARE(signIn.scan(b, QStringLiteral("YH240003")).status, QStringLiteral("unbind"));
    QCOMPARE(statusOf(b), QStringLiteral("unbind"));
    // A wrong password leaves the scene open: the next call succeeds with the same scene.
    QCOMPARE(std::get<SignIn::Refusal>(signIn.signInWithPassword(Role::Student, "YH240003", "wrong", b)).msg, QStringLiteral("账号或密码错误"));
    // The scene passed last ties this sign-in to the waiting page, whose next poll then reports
    // success.
    const auto signedIn = signIn.signInWithPassword(Role::Student, "YH240003", settings.demoPassword, b);
    QVERIFY(std::holds_alternative<QJsonObject>(signedIn));
    QCOMPARE(std::get<QJsonObject>(signedIn).value("student").toObject().value("licenseGrade").toObject().value("name").toString(),
             QStringLiteral("超视距驾驶员"));
    QCOMPARE(statusOf(b), QStringLiteral("success"));
    QVERIFY(school.accountByLogin(Role::Student, "YH240003")->wechatBound);

    // Scenes expire 300 s after issue.
    const QString c = signIn.createScene();
    // The clock has stood at 0 until now, so this is 1 ms before the end of the scene's life. The
    // next millisecond expires it.
    nowMs += SignIn::sceneLifetimeMs - 1;
    QCOMPARE(statusOf(c), QStringLiteral("waiting"));
    nowMs += 1;
    QCOMPARE(statusOf(c), QStringLiteral("expired"));
    QCOMPARE(signIn.scan(c, demo::teacherPhone).error, QStringLiteral("二维码已过期，请刷新"));
    // Uses a new scene, because the expired one would be refused before this error could show.
    QCOMPARE(signIn.scan(signIn.createScene(), QStringLiteral("nobody")).error, QStringLiteral("账号不存在"));
    // An unknown scene gives the text alternative and not a status object.
    QVERIFY(std::holds_alternative<QString>(signIn.status(QStringLiteral("123"))));
}

// Wrong passwords lock an account (known or not) for a growing time; unknown accounts cost a derivation too.
void TstSimService::signInLockout()
{
    QTemporaryDir dir;
    SimSettings settings = SimSettings::load(dir.path(), nullptr);
    School school;
    QString error;
    QVERIFY2(school.open(dir.path(), settings, false, &error), qPrintable(error));
    qint64 nowMs = 0;
    TokenService tokens(settings.tokenSecret, 3600, [&nowMs] { return nowMs / 1000; });
    SignIn signIn(school, tokens, [&nowMs] { return nowMs; });
    // The wait before the next try, 0 when one was made; -1 on success. Checks that a try costs one derivation.
    const auto attempt = [&](const QString &login, const QString &password) -> qint64 {
        // The counter keeps running across calls, so the cost of one try is the difference between
        // two readings.
        const quint64 before = passwordDerivations();
        // A new scene for each try keeps the results free of the clock jumps below, which would
        // outlive an older one.
        const auto result = signIn.signInWithPassword(Role::Student, login, password, signIn.createScene());
        // A null pointer means that the sign-in succeeded.
        const auto *refusal = std::get_if<SignIn::Refusal>(&result);
        const quint64 spent = passwordDerivations() - before;
        // A locked refusal must cost nothing and any other outcome one derivation. The -2 matches
        // no expected value, so a wrong cost fails the caller's comparison; QVERIFY cannot be used
        // here, as its bare return does not fit a lambda that returns a number.
        if (spent != (refusal && refusal->retryAfterMs > 0 ? 0u : 1u))
            return -2;
        return refusal ? refusal->retryAfterMs : -1;
    };
    // The first login exists and the second does not; both must go through the same sequence.
    for (const QString &login : {QStringLiteral("YH240004"), QStringLiteral("YH249999")}) {
        for (int i = 0; i < SignIn::freeAttempts; ++i)
            QCOMPARE(attempt(login, QStringLiteral("wrong")), 0);
        QCOMPARE(attempt(login, settings.demoPassword), 1000); // locked: not even the right password is tried
        nowMs += 999;
        // 1000 - 999 = 1 ms is left, so the refused try before it did not lengthen the lock.
        QCOMPARE(attempt(login, QStringLiteral("wrong")), 1);
        nowMs += 1;
        // The lock ends exactly at 1000 ms. This try is made, fails, and doubles the next lock to
        // 2000.
        QCOMPARE(attempt(login, QStringLiteral("wrong")), 0);
        QCOMPARE(attempt(login, QStringLiteral("wrong")), 2000);
        nowMs += 2000;
        QCOMPARE(attempt(login, QStringLiteral("wrong")), 0);
        QCOMPARE(attempt(login, QStringLiteral("wrong")), 4000);
        nowMs += 10 * SignIn::maxLockMs;
        // Each step outlasts the longest lock, so the next attempt is really made and counts as
        // another failure. The results are not compared, as the loop serves to drive the lock to
        // its cap.
        for (int i = 0; i < 8; ++i) {
            attempt(login, QStringLiteral("wrong"));
            nowMs += SignIn::maxLockMs;
        }
        QCOMPARE(attempt(login, QStringLiteral("wrong")), 0);
        QCOMPARE(attempt(login, QStringLiteral("wrong")), SignIn::maxLockMs); // capped
        // Lets the lock run out, or the sign-in with the right password after the loop would be
        // refused.
        nowMs += SignIn::maxLockMs;
    }
    // Another account is not affected; a success clears the count.
    QCOMPARE(attempt(QStringLiteral("YH240003"), QStringLiteral("wrong")), 0);
    QCOMPARE(attempt(QStringLiteral("YH240004"), settings.demoPassword), -1);
    // With the old count kept, the first failure would lock the account again and the next try
    // would return a wait instead of 0.
    for (int i = 0; i < SignIn::freeAttempts; ++i)
        QCOMPARE(attempt(QStringLiteral("YH240004"), QStringLiteral("wrong")), 0);
}

void TstSimService::demoFieldsAreTwoRadiiApart()
{
    QTemporaryDir dir;
    School school;
    QString error;
    QVERIFY(school.open(dir.path(), SimSettings::load(dir.path(), nullptr), false, &error));
    // Field ids are those of the demo data a newly opened school holds.
    for (qint64 id : {1, 2}) {
        const auto f = school.field(id);
        QVERIFY(f);
        const double d = geo::distanceMetres({f->circle1Lng, f->circle1Lat}, {f->circle2Lng, f->circle2Lat});
        // Centres two radii apart make the circles touch in one point, where a figure eight can
        // cross from one to the other. The tolerance is 1 cm.
        QVERIFY(qAbs(d - 2 * f->radius) < 0.01);
        QVERIFY(f->hOffset > 0 && f->midHOffset > 0);
    }
}

// Supplies main and runs the private slots in the order of their declaration. The .moc include
// after it is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TstSimService)
#include "tst_sim_service.moc"
