/*
 * Tests the drone and reference-data stores against a scripted network: a test signs a user in,
 * calls a store, finds the outstanding request by its path, answers it by hand and then reads the
 * store's list and the recorded toasts. StoresWorld joins the stores to the session, REST client
 * and fake network it inherits, so a change of user affects what the next request carries.
 * Requests stay outstanding until respond() or fail() is called on them, so the order of those
 * calls is the order of events under test.
 */
#include "ServiceWorld.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QJSEngine>
#include <QJsonArray>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {
const QString kDrones = QStringLiteral("/user/v1/drones");
// The two sign-in payloads differ in their top-level key, "user" here and "student" below, and
// that puts the session into one role or the other.
const QJsonObject kTeacher{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}};
const QJsonObject kStudent{{"student", QJsonObject{{"id", 31}}}};
const QJsonArray kTwoDrones{QJsonObject{{"id", 1}, {"sn", "PLM1"}, {"name", "一号"}, {"isOnline", true}},
                            QJsonObject{{"id", 2}, {"sn", "PLM2"}, {"name", "二号"}, {"isOnline", false}}};

// Builds the envelope the stores read: {"data":{"records":[...]}}. droneFailures() feeds bodies
// that depart from this shape and expects an empty list.
QJsonObject page(const QJsonArray &records) { return {{"data", QJsonObject{{"records", records}}}}; }

struct StoresWorld : ServiceWorld {
    // Declaration order matters: the base brings rest and session first, then drones is built,
    // because common takes a reference to it.
    DroneStore drones{rest, session};
    CommonStore common{rest, drones};
    QStringList toasts;
    StoresWorld()
    {
        // Both stores write into one list as "kind:text", for example "error:服务繁忙", so a test
        // compares toasts and their order together. The two remaining signal arguments are
        // ignored.
        const auto record = [this](const QString &kind, const QString &text, int, bool) { toasts << kind + ':' + text; };
        QObject::connect(&drones, &DroneStore::toast, record);
        QObject::connect(&common, &CommonStore::toast, record);
    }
    // The first outstanding request to path, or null if there is none. The tests count on an
    // answered request no longer being found, so that a second load of the same path can be
    // answered in turn.
    FakeReply *pending(const QString &path) const { return network.pending(path).value(0); }
};
} // namespace

class TestReferenceStores : public QObject {
    Q_OBJECT
private slots:
    void droneListCarriesTheTeachersToken()
    {
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        // Taken before the student signs in, because that sign-in replaces the session's current
        // token.
        const QString teacherToken = w.session.token();
        w.signIn("student", kStudent);
        // The text passed here comes back as the success toast once the list has arrived; a load
        // without text stays silent.
        w.drones.loadDrones(QStringLiteral("无人机列表已刷新"));
        QCOMPARE(w.pending(kDrones)->header("Authorization"), "Bearer " + teacherToken.toUtf8());
        w.pending(kDrones)->respond(200, page(kTwoDrones));
        QCOMPARE(w.drones.list(), kTwoDrones);
        QCOMPARE(w.toasts, QStringList{"success:无人机列表已刷新"});
    }

    void studentWithoutSnapshotLoadsNothing()
    {
        StoresWorld w;
        w.signIn("student", kStudent);
        w.drones.loadDrones();
        // With no teacher signed in before the student there is no token to send, so the load must
        // end before it reaches the network.
        QCOMPARE(w.network.count(kDrones), 0);
        QVERIFY(w.drones.list().isEmpty());
    }

    void teacherWithoutSnapshotUsesSessionToken()
    {
        StoresWorld w;
        // The session is filled through its setters instead of signIn(), so the token has to come
        // from the session itself.
        w.session.saveToken(w.validToken("t"));
        w.session.setUserInfo(kTeacher);
        w.drones.loadDrones();
        QCOMPARE(w.pending(kDrones)->header("Authorization"), "Bearer " + w.session.token().toUtf8());
    }

    // Another teacher signing in never sees the previous teacher's drones, not even from an answer
    // that was still on its way.
    void anotherTeacherNeverSeesTheDrones()
    {
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        w.drones.loadDrones();
        w.pending(kDrones)->respond(200, page(kTwoDrones));
        w.drones.loadDrones(); // still on its way when the next teacher signs in
        // User id 8 instead of 7 makes this a different teacher; the list must be empty at once,
        // before any new answer.
        w.signIn("teacher2", QJsonObject{{"user", QJsonObject{{"id", 8}, {"roles", QJsonArray{}}}}});
        QCOMPARE(w.drones.list(), QJsonArray());
        // This is a well-formed 200 with two drones, but it answers the previous teacher's
        // request, so it has to be dropped.
        w.pending(kDrones)->respond(200, page(kTwoDrones));
        QCOMPARE(w.drones.list(), QJsonArray());
        w.drones.loadDrones();
        const QJsonArray theirs{QJsonObject{{"id", 3}, {"sn", "PLM3"}}};
        w.pending(kDrones)->respond(200, page(theirs));
        QCOMPARE(w.drones.list(), theirs);
    }

    // Two routes to the same end: the service rejects the teacher's token, or the client refuses
    // an expired student session without asking. Both must reset the teacher snapshot and leave
    // the loaded drones on show.
    void unauthorizedClearsSnapshotButKeepsList_data()
    {
        QTest::addColumn<bool>("localRefusal");
        QTest::newRow("service answers 401") << false;
        QTest::newRow("student session expired") << true;
    }
    void unauthorizedClearsSnapshotButKeepsList()
    {
        QFETCH(bool, localRefusal);
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        w.drones.loadDrones();
        w.pending(kDrones)->respond(200, page(kTwoDrones));
        if (localRefusal) {
            // jwtExpiring() takes seconds while the world's time is in milliseconds, hence the
            // division; the token ran out ten seconds ago.
            w.session.saveToken(jwtExpiring(kWorldNowMs / 1000 - 10));
            w.session.setUserInfo(kStudent);
            w.drones.loadDrones();
            QCOMPARE(w.authFailures, 1);
        } else {
            w.drones.loadDrones();
            w.pending(kDrones)->respond(401, QJsonObject{{"code", 401}, {"msg", "令牌无效"}});
        }
        // A cleared snapshot is not an empty object: it keeps its shape, with id 0 and an empty
        // token.
        QCOMPARE(w.session.teacher(), (QJsonObject{{"id", 0}, {"token", ""}}));
        QCOMPARE(w.drones.list(), kTwoDrones);
        QVERIFY(w.toasts.isEmpty());
    }

    // Each row is the second answer, after a good load of two drones, so a size of 2 means the
    // list was kept and 0 that it was replaced. Error statuses keep it; a 200 without usable
    // records empties it. Only the body with a msg raises a toast.
    void droneFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<int>("listSize");
        QTest::newRow("msg shown, list kept") << 500 << QByteArray(R"({"code":500,"msg":"服务繁忙"})")
                                              << QStringList{"error:服务繁忙"} << 2;
        QTest::newRow("html silent") << 502 << QByteArray("<html/>") << QStringList{} << 2;
        QTest::newRow("data of wrong shape empties") << 200 << QByteArray(R"({"data":[1,2]})") << QStringList{} << 0;
        QTest::newRow("records not an array") << 200 << QByteArray(R"({"data":{"records":{}}})") << QStringList{} << 0;
    }
    void droneFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        w.drones.loadDrones();
        w.pending(kDrones)->respond(200, page(kTwoDrones));
        w.drones.loadDrones();
        w.pending(kDrones)->respond(status, body);
        QTEST(w.toasts, "toasts");
        QTEST(int(w.drones.list().size()), "listSize");
    }

    void selectedDrone()
    {
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        w.drones.loadDrones();
        w.pending(kDrones)->respond(200, page(kTwoDrones));
        QCOMPARE(w.drones.selectedDrone("PLM2").value("id").toInt(), 2);
        // An unknown serial number and an empty one both give an invalid value, not an empty
        // drone.
        QVERIFY(!w.drones.getSelectedDrone("PLM9").isValid());
        QVERIFY(!w.drones.getSelectedDrone("").isValid());
    }

    void preconditionLoadsAllSideBySide()
    {
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        w.common.precondition();
        // All three requests are out before one is answered, which shows that they don't wait for
        // each other.
        QCOMPARE(w.network.pending().size(), 3);
        w.pending("/user/licenseGrades")->respond(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "视距内"}}}}});
        w.pending("/train/v1/envs")->respond(400, QJsonObject{{"code", 400}, {"msg", "环境等级错误"}});
        w.pending(kDrones)->fail();
        QCOMPARE(w.common.licGradeList().size(), 1);
        QVERIFY(w.common.envGradeList().isEmpty());
        // The drone request failed without an answer and so has no msg to show; the refused
        // environment grades are the one failure that speaks.
        QCOMPARE(w.toasts, QStringList{"error:环境等级错误"});
    }

    // A first start without a session: every request is refused locally and only the
    // authentication-failure handler speaks, no error toast.
    void preconditionWithoutSessionShowsNoError()
    {
        StoresWorld w;
        w.common.precondition();
        QVERIFY(w.network.requests.isEmpty());
        // One handler call for each of the three refused requests.
        QCOMPARE(w.authFailures, 3);
        QVERIFY(w.toasts.isEmpty());
    }

    void examStandards()
    {
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        auto f = w.common.requestLicExamStandardList({{"licenseId", 2}, {"type", "8字"}, {"name", "8字圆圈半径"}});
        FakeReply *r = w.pending("/train/v1/exams");
        QCOMPARE(r->query("licenseId"), QStringLiteral("2"));
        QCOMPARE(r->query("type"), QStringLiteral("8字"));
        QCOMPARE(r->query("name"), QStringLiteral("8字圆圈半径"));
        // The store adds the page size itself; a filter key the caller left out, such as envGrade
        // below, must not appear in the query.
        QCOMPARE(r->query("pageSize"), QStringLiteral("999"));
        QVERIFY(!QUrlQuery(r->url()).hasQueryItem("envGrade"));
        r->respond(200, page({QJsonObject{{"name", "8字圆圈半径"}, {"value", 6}}}));
        QCOMPARE(f.result().size(), 1);

        auto g = w.common.requestLicExamStandardList({});
        // Here data is an array instead of an object with records, which counts as no standards,
        // not as a failure.
        w.pending("/train/v1/exams")->respond(200, QJsonObject{{"data", QJsonArray{}}});
        QVERIFY(g.result().isEmpty());
    }

    // The QML forms: Promises of the standards' records and of the upload's response; the picture
    // is scaled into 240 x 240 before it is sent.
    void qmlForms()
    {
        StoresWorld w;
        w.signIn("teacher", kTeacher);
        QJSEngine engine;
        // Without this the engine would own the parentless object passed to newQObject() and could
        // delete it, although it is a member of w.
        QJSEngine::setObjectOwnership(&w.common, QJSEngine::CppOwnership);
        engine.globalObject().setProperty("common", engine.newQObject(&w.common));
        const auto global = [&engine](const char *name) {
            // Promise callbacks run from posted events, so these are delivered before the global
            // variable that a callback sets is read.
            QCoreApplication::sendPostedEvents();
            return engine.globalObject().property(QLatin1String(name));
        };

        engine.evaluate("common.getLicExamStandardList({ name: '8字圆圈半径' }).then(function (r) { records = r })");
        QCOMPARE(w.pending("/train/v1/exams")->query("name"), QStringLiteral("8字圆圈半径"));
        w.pending("/train/v1/exams")->respond(200, page({QJsonObject{{"name", "8字圆圈半径"}, {"value", 3}}}));
        QCOMPARE(global("records").property("length").toInt(), 1);

        QImage picture(480, 240, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        picture.save(&buffer, "PNG");
        engine.globalObject().setProperty("picture", QString::fromLatin1("data:image/png;base64," + png.toBase64()));
        engine.evaluate("common.uploadImage('field-cover', picture).then(function (r) { uploaded = r.data.fileUrl })");
        FakeReply *upload = w.pending("/train/v1/files/upload");
        QVERIFY(upload->body.contains("field-cover"));
        // Cuts the picture out of the multipart body, from the PNG signature to the line break and
        // dashes that begin the next boundary. The 480 x 240 input must have been halved to 240 x
        // 120.
        const int start = upload->body.indexOf("\x89PNG");
        QCOMPARE(QImage::fromData(upload->body.mid(start, upload->body.indexOf("\r\n--", start) - start)).size(), QSize(240, 120));
        upload->respond(200, QJsonObject{{"data", QJsonObject{{"fileUrl", "http://x/c.png"}}}});
        QCOMPARE(global("uploaded").toString(), QStringLiteral("http://x/c.png"));

        engine.evaluate("common.uploadImage('field-cover', 'not a picture').catch(function (e) { refused = e.msg })");
        QCOMPARE(global("refused").toString(), QStringLiteral("Invalid Base64 format"));
    }
};

QTEST_GUILESS_MAIN(TestReferenceStores)
#include "tst_reference_stores.moc"
