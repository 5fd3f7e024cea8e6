// The field store over a fake network: list, detail, the eight-key bodies, failures, the QML forms.
#include "practical/FieldStore.h"
#include "service/ServiceWorld.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {

// Checks the requests FieldStore sends and what it makes of the answers, once through its C++
// futures and once through the promises that scripts get. Each test starts one call, inspects the
// waiting fake request, answers it, then reads the future or the script's globals. Nothing goes
// over a real network, so a future settles while its request is being answered. Script results
// need one more step, because promise callbacks run from posted events.
const QJsonObject kTeacher{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}};
const QString kFields = QStringLiteral("/train/v1/airfields");

// A store on the fake service with a script engine that sees it as the global `store`. The engine
// is declared after the store and so is destroyed first, while the object it wraps still exists.
struct FieldWorld : ServiceWorld {
    FieldStore store{rest};
    QJSEngine engine;
    FieldWorld()
    {
        signIn("teacher", kTeacher);
        // The store is a member without a QObject parent, and an engine takes ownership of such
        // objects by default. Without this line its garbage collector could delete the store.
        QJSEngine::setObjectOwnership(&store, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("store"), engine.newQObject(&store));
    }
    FakeReply *pending(const QString &path = {}) const { return network.pending(path).value(0); }
    // Runs script, whose promise settles into the globals `result` or `failure`.
    void js(const QString &call)
    {
        engine.evaluate(call + QStringLiteral(".then(function (v) { result = v }, function (e) { failure = e.msg })"));
    }
    QJSValue global(const char *name)
    {
        // Promise callbacks are queued as events and no event loop is running here. Without
        // delivering them first, the global would still be unset or hold the value of an earlier
        // call.
        QCoreApplication::sendPostedEvents();
        return engine.globalObject().property(QLatin1String(name));
    }
};

// A void future has no result to fetch, so waiting is what rethrows the stored error; an empty
// optional means success. The wait blocks on an unfinished future, so callers check isFinished()
// first.
std::optional<ServiceError> failureOfVoid(QFuture<void> future)
{
    try {
        future.waitForFinished();
    } catch (const ServiceError &e) {
        return e;
    }
    return std::nullopt;
}

// Holds the eight keys a write may carry plus id and createdAt, which come from the service and
// must not be sent back.
QJsonObject fullRecord()
{
    return {{"id", 5}, {"name", "一号场"}, {"envGradeId", 1}, {"licenseGradeId", 2}, {"circle1Lng", 116.1},
            {"circle1Lat", 39.9}, {"circle2Lng", 116.2}, {"circle2Lat", 39.8}, {"imageUrl", "http://x/c.jpg"},
            {"createdAt", "2026-01-01"}};
}

} // namespace

class TstFieldStore : public QObject {
    Q_OBJECT
private slots:
    // An answer without records, or without data altogether, counts as an empty list and not as a
    // failure.
    void list_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("count");
        const QJsonArray two{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}};
        QTest::newRow("records") << QJsonObject{{"data", QJsonObject{{"records", two}}}} << 2;
        QTest::newRow("no records") << QJsonObject{{"data", QJsonObject{{"total", 0}}}} << 0;
        QTest::newRow("no data") << QJsonObject{{"code", 0}} << 0;
    }
    void list()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, count);
        FieldWorld w;
        const auto f = w.store.requestFields();
        FakeReply *r = w.pending(kFields);
        QCOMPARE(r->verb, QByteArray("GET"));
        QCOMPARE(r->query("pageSize"), QStringLiteral("9999"));
        r->respond(200, body);
        QCOMPARE(w.store.list().size(), count);
        QCOMPARE(f.result(), body.value("data").toObject());
    }

    void detail()
    {
        FieldWorld w;
        QSignalSpy changed(&w.store, &FieldStore::detailChanged);
        const auto f = w.store.getFieldDetail(QVariant(5));
        FakeReply *r = w.pending();
        QCOMPARE(r->path(), QStringLiteral("/api/train/v1/airfields/5"));
        r->respond(200, QJsonObject{{"data", fullRecord()}});
        QCOMPARE(w.store.detail(), fullRecord());
        QCOMPARE(f.result(), fullRecord());
        w.store.updateFieldDetail({});
        QVERIFY(w.store.detail().isEmpty());
        // One signal came from the answer and one from clearing the detail with an empty object.
        QCOMPARE(changed.size(), 2);
    }

    void writesCarryTheEightKeys_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::newRow("create") << "create" << QByteArray("POST") << "/api/train/v1/airfields";
        QTest::newRow("update") << "update" << QByteArray("PUT") << "/api/train/v1/airfields/5";
    }
    // Both writes get the same full record. The body loses id and createdAt either way; for an
    // update the id travels in the path.
    void writesCarryTheEightKeys()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        FieldWorld w;
        const auto f = op == "create" ? w.store.createField(fullRecord()) : w.store.updateField(QVariant(5), fullRecord());
        FakeReply *r = w.pending();
        QCOMPARE(r->verb, verb);
        QCOMPARE(r->path(), path);
        QJsonObject expected = fullRecord();
        expected.remove("id");
        expected.remove("createdAt");
        QCOMPARE(r->json(), expected);
        r->respond(200, QJsonObject{{"code", 0}});
        QVERIFY(f.isFinished() && !failureOfVoid(f));
    }

    void deleteAndFailure()
    {
        FieldWorld w;
        const auto f = w.store.deleteField(QVariant(5));
        FakeReply *r = w.pending();
        QCOMPARE(r->verb, QByteArray("DELETE"));
        QCOMPARE(r->path(), QStringLiteral("/api/train/v1/airfields/5"));
        r->respond(500, QJsonObject{{"code", 500}, {"msg", "场地使用中"}});
        QVERIFY(f.isFinished());
        // The error's text is the msg from the service's answer, ready to be shown as it is.
        QCOMPARE(failureOfVoid(f)->msg(), QStringLiteral("场地使用中"));
    }

    void qmlForms()
    {
        FieldWorld w;
        w.js("store.getFields()");
        w.pending(kFields)->respond(200, QJsonObject{{"data", QJsonObject{{"records", QJsonArray{fullRecord()}}}}});
        QCOMPARE(w.global("result").property("records").property("length").toInt(), 1);

        w.js("store.createField({ name: 'A', extra: 1 })");
        // Unknown keys are dropped and absent ones are not filled in, so a record with only a name
        // sends only a name.
        QCOMPARE(w.pending()->json(), (QJsonObject{{"name", "A"}}));
        w.pending()->respond(400, QJsonObject{{"code", 400}, {"msg", "名称重复"}});
        QCOMPARE(w.global("failure").toString(), QStringLiteral("名称重复"));

        w.js("store.getFieldDetail(7)");
        QCOMPARE(w.pending()->path(), QStringLiteral("/api/train/v1/airfields/7"));
        w.pending()->respond(200, QJsonObject{{"data", QJsonObject{{"id", 7}}}});
        QCOMPARE(w.global("result").property("id").toInt(), 7);
        // The promise delivers the record and the store keeps it as its detail as well.
        QCOMPARE(w.store.detail().value("id").toInt(), 7);
    }
};

QTEST_GUILESS_MAIN(TstFieldStore)
#include "tst_field_store.moc"
