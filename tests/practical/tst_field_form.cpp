// The field editor's rules: radius and distance, marking, swapping, validation, the record and
// the submission over a fake network.
#include "WithFieldForm.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "service/ServiceWorld.h"
#include "support/TestImages.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;
using namespace testsupport;

namespace {

// Drives a FieldForm against a fake service and checks what it keeps, draws, prompts and sends.
// Each test builds its own FormWorld, acts on the form, then plays the service by answering the
// requests waiting in the fake network. Results are read from the form, from the layer it draws
// on, and from `shown`, where each prompt is stored as kind:text. That list only grows, so tests
// clear it before a step whose prompts they compare exactly. Positions in the form and the layer
// are GCJ-02, while stored records are WGS-84.
const geo::LngLat kOrigin{116.3, 39.9};
const QJsonObject kTeacher{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}};

// The distance is handed on in kilometres and 90 is the bearing for due east, so east(6.1) lies
// 0.0061 km from the origin.
geo::LngLat east(double metres) { return geo::destination(kOrigin, metres / 1000, 90); }

// Signs the teacher in on construction, so a test starts with a usable session and can go straight
// to the form.
struct FormWorld : WithFieldForm<ServiceWorld> {
    FormWorld() { signIn("teacher", kTeacher); }
    // Hands the form a standard directly, with no look-up. Tests that aren't about grades get
    // their radius this way and have no radius request to answer.
    void withRadius(double r) { form.applyStandards({QJsonObject{{"name", "8字圆圈半径"}, {"value", r}}}); }
    // Gives the first waiting request for the path, or a null pointer when there is none. Callers
    // use it unchecked, so a request that was not sent ends the test in a crash and not in a
    // failed comparison.
    FakeReply *pending(const QString &path = {}) const { return network.pending(path).value(0); }
};

} // namespace

class TstFieldForm : public QObject {
    Q_OBJECT
private slots:
    // The distance is twice the radius in whole metres: 3 gives 6, and 3.3 gives 6.6 and so 7.
    // With no radius it is 0.
    void distanceFromRadius_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("distance");
        QTest::newRow("3 m") << 3.0 << 6;
        QTest::newRow("3.3 m rounds up") << 3.3 << 7;
        QTest::newRow("none") << 0.0 << 0;
    }
    void distanceFromRadius()
    {
        QFETCH(double, radius);
        QFETCH(int, distance);
        QCOMPARE(FieldForm::distanceFor(radius), distance);
    }

    // The centres may miss the whole-metre distance by about 0.2 m either way: for radius 3, both
    // 5.8 and 6.2 pass and 6.25 fails. The rounded figure is what counts, so for radius 3.3 a
    // distance of 7 m passes while the exact 6.6 m fails. With no standard the wanted distance is
    // 0, and only centres that almost coincide pass.
    void distanceRule_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("apart");
        QTest::addColumn<bool>("valid");
        QTest::newRow("R 3, 6.2 m") << 3.0 << 6.2 << true;
        QTest::newRow("R 3, 5.8 m") << 3.0 << 5.8 << true;
        QTest::newRow("R 3, 6.25 m") << 3.0 << 6.25 << false;
        QTest::newRow("R 3.3, 7 m") << 3.3 << 7.0 << true;
        QTest::newRow("R 3.3, 6.6 m") << 3.3 << 6.6 << false;
        QTest::newRow("no standard, 0.1 m") << 0.0 << 0.1 << true;
        QTest::newRow("no standard, 0.3 m") << 0.0 << 0.3 << false;
    }
    void distanceRule()
    {
        QFETCH(double, radius);
        QFETCH(double, apart);
        QFETCH(bool, valid);
        QCOMPARE(FieldForm::centresValid(kOrigin, east(apart), radius), valid);
        // One centre alone is refused at every radius in the table, including 0.
        QVERIFY(!FieldForm::centresValid(kOrigin, std::nullopt, radius));
    }

    // Of two standards the first one's 3 is taken, not the 9. The value may be a number or a
    // numeric string; an empty string or an empty list gives 0, which the form treats as having no
    // standard.
    void radiusFromStandards_data()
    {
        QTest::addColumn<QJsonArray>("standards");
        QTest::addColumn<double>("radius");
        QTest::newRow("missing") << QJsonArray{} << 0.0;
        QTest::newRow("number") << QJsonArray{QJsonObject{{"value", 3}}, QJsonObject{{"value", 9}}} << 3.0;
        QTest::newRow("numeric string") << QJsonArray{QJsonObject{{"value", "3.3"}}} << 3.3;
        QTest::newRow("empty value") << QJsonArray{QJsonObject{{"value", ""}}} << 0.0;
    }
    void radiusFromStandards()
    {
        QFETCH(QJsonArray, standards);
        QFETCH(double, radius);
        QCOMPARE(FieldForm::radiusFrom(standards), radius);
    }

    // The radius is the one of the grades shown: an edited record's own grades at opening, and
    // again whenever a grade changes (the service's radii differ by licence grade); only the
    // answer for the grades shown counts.
    void radiusFollowsTheFormsGrades()
    {
        FormWorld w;
        // The look-up names the environment grade by its text, 二级 for id 12, so the grade lists
        // are answered before the form is opened.
        w.common.getEnvGradeList();
        w.pending("/train/v1/envs")->respond(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 11}, {"gradeName", "一级"}},
                                                                                 QJsonObject{{"id", 12}, {"gradeName", "二级"}}}}});
        w.common.getLicGradeList();
        w.pending("/user/licenseGrades")
            ->respond(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "视距内"}}, QJsonObject{{"id", 2}, {"name", "超视距"}},
                                                          QJsonObject{{"id", 3}, {"name", "教员"}}}}});
        // The record stores WGS-84, so the GCJ-02 centres are converted before they go in. They
        // are 12 m apart, which is right for the radius of 6 answered below.
        const geo::LngLat c1wgs = geo::gcj02ToWgs84(kOrigin);
        const geo::LngLat c2wgs = geo::gcj02ToWgs84(east(12));
        w.fields.updateFieldDetail({{"id", 5}, {"name", "一号场"}, {"envGradeId", 12}, {"licenseGradeId", 1},
                                    {"circle1Lng", c1wgs.lng}, {"circle1Lat", c1wgs.lat},
                                    {"circle2Lng", c2wgs.lng}, {"circle2Lat", c2wgs.lat}, {"imageUrl", "old.jpg"}});
        QSignalSpy framed(&w.layer, &FieldLayer::adjustMapRequested);
        // The value goes out as a string, a form of standard that radiusFrom also has to read.
        const auto answer = [&w](FakeReply *r, double radius) {
            r->respond(200, QJsonObject{{"data", QJsonObject{{"records", QJsonArray{QJsonObject{{"value", QString::number(radius)}}}}}}});
        };

        w.form.open(true);
        QCOMPARE(w.form.name(), QStringLiteral("一号场"));
        QCOMPARE(w.form.envGradeId().toInt(), 12);
        QCOMPARE(w.form.licenseGradeId().toInt(), 1);
        // The record has old.jpg, but opening it does not carry that cover into the form.
        QVERIFY(w.form.imageUrl().isEmpty());
        // One look-up for the record's grades (the one before it, for the grade lists' defaults,
        // no longer counts).
        QList<FakeReply *> asked = w.network.pending("/train/v1/exams");
        QCOMPARE(asked.size(), 2);
        FakeReply *r = asked.last();
        QCOMPARE(r->query("envGrade"), QStringLiteral("二级"));
        QCOMPARE(r->query("licenseId"), QStringLiteral("1"));
        QCOMPARE(r->query("name"), QStringLiteral("8字圆圈半径"));
        answer(r, 6);
        // The outdated look-up is answered last on purpose. Were its 5 taken, it would replace the
        // 6, and the centres at 12 m would no longer fit the wanted 10 m.
        answer(asked.first(), 5);
        QCOMPARE(w.form.radius(), 6.0);
        QCOMPARE(w.layer.radius(), 6.0);
        QVERIFY(w.layer.circleTrack1Visible() && w.layer.circleTrack2Visible());
        // The centre has been to WGS-84 and back, so it is compared to within a centimetre and not
        // for equality.
        QVERIFY(geo::distanceKm(*w.layer.center1(), kOrigin) * 1000 < 0.01);
        QVERIFY(framed.size() >= 1);
        QVERIFY(w.shown.isEmpty()); // the saved field fits its own grade's distance

        // Another grade, then a third before the first answer: the last grade's radius is taken
        // whatever order the answers come in, and the centres are checked against it.
        w.form.setLicenseGradeId(2);
        // Each change of grade sends its own look-up, so two are now waiting and only the second
        // matches the grade on the form.
        w.form.setLicenseGradeId(3);
        const QList<FakeReply *> lookups = w.network.pending("/train/v1/exams");
        QCOMPARE(lookups.size(), 2);
        QCOMPARE(lookups[1]->query("licenseId"), QStringLiteral("3"));
        answer(lookups[1], 4);
        answer(lookups[0], 5);
        QCOMPARE(w.form.radius(), 4.0);
        QCOMPARE(w.layer.radius(), 4.0);
        // Radius 4 wants 8 m and the centres are 12 m apart, hence the error. It must be the only
        // one: using the late answer of 5 would have added a prompt asking for 10 m.
        QCOMPARE(w.shown, QStringList{"error:两圆心距离应该是8米"});
    }

    // The form is opened before either grade list is answered, so the environment grade starts out
    // null. The arriving list fills in its id 11, but a default must not overwrite a grade that
    // was already chosen.
    void gradesArrivingLateFillTheDefaults()
    {
        FormWorld w;
        w.form.open(false);
        QVERIFY(w.form.envGradeId().isNull());
        w.form.setLicenseGradeId(1);
        w.common.getEnvGradeList();
        w.pending("/train/v1/envs")->respond(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 11}, {"gradeName", "一级"}}}}});
        w.common.getLicGradeList();
        w.pending("/user/licenseGrades")
            ->respond(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}}});
        QCOMPARE(w.form.envGradeId(), QVariant(11));
        QCOMPARE(w.form.licenseGradeId(), QVariant(1)); // chosen already: kept
    }

    // No drone position has been given, so marking warns and leaves the centre unset. Swapping
    // needs both centres and warns as well.
    void markingWithoutDrone()
    {
        FormWorld w;
        w.form.markCircle1();
        w.form.swapCentres();
        QCOMPARE(w.shown, (QStringList{"warning:请连接无人机", "warning:请标记完圆心再交换"}));
        QVERIFY(!w.form.circle1());
    }

    // A first centre is drawn by itself, since there is nothing to measure it against yet. The
    // second, at 6.1 m, is within tolerance of the 6 m that radius 3 wants, so both marks succeed.
    void markingBothCentres()
    {
        FormWorld w;
        w.withRadius(3);
        QSignalSpy framed(&w.layer, &FieldLayer::adjustMapRequested);
        w.markAt(1, kOrigin);
        QCOMPARE(w.layer.center1(), FieldForm::Point(kOrigin));
        QVERIFY(w.layer.circleTrack1Visible());
        QVERIFY(w.layer.followCircleVisible());
        w.markAt(2, east(6.1));
        QCOMPARE(w.layer.center2(), FieldForm::Point(east(6.1)));
        QCOMPARE(w.shown, (QStringList{"success:左圆圆心标记成功", "success:右圆圆心标记成功"}));
        // The two marks together ask for the map to be framed once; the swap below asks once more.
        QCOMPARE(framed.size(), 1);

        w.form.swapCentres();
        QCOMPARE(w.form.circle1(), FieldForm::Point(east(6.1)));
        QCOMPARE(w.layer.center1(), FieldForm::Point(east(6.1)));
        QCOMPARE(framed.size(), 2);
    }

    void markingAtTheWrongDistance()
    {
        FormWorld w;
        w.withRadius(3);
        // The right centre alone raises no distance error. Its prompt is cleared so that only the
        // outcome of the second mark is compared.
        w.markAt(2, east(10));
        w.shown.clear();
        w.markAt(1, kOrigin);
        QCOMPARE(w.form.circle1(), FieldForm::Point(kOrigin)); // the form keeps it
        QVERIFY(!w.layer.center1());                         // the drawing does not move
        QVERIFY(!w.layer.circleTrack1Visible());
        QCOMPARE(w.shown, QStringList{"error:两圆心距离应该是6米"});
    }

    // Each row leaves out one item and the test fills in the rest, so exactly one message may
    // appear, under the key of the missing item.
    void validation_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "name" << "场地名称必填";
        QTest::newRow("environment") << "envGradeId" << "环境等级比选";
        QTest::newRow("licence") << "licenseGradeId" << "适用执照登记比选";
        QTest::newRow("circle 1") << "circle1" << "左圆圆心必须标记";
        QTest::newRow("circle 2") << "circle2" << "右圆圆心必须标记";
    }
    void validation()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        FormWorld w;
        w.withRadius(3);
        if (missing != "name")
            w.form.setName("一号场");
        if (missing != "envGradeId")
            w.form.setEnvGradeId(1);
        if (missing != "licenseGradeId")
            w.form.setLicenseGradeId(2);
        if (missing != "circle1")
            w.markAt(1, kOrigin);
        if (missing != "circle2")
            w.markAt(2, east(6));
        QVERIFY(!w.form.validate());
        QCOMPARE(w.form.messages(), (QVariantMap{{missing, message}}));
        // Submitting an invalid form must stop before the first request: neither the cover upload
        // nor the field itself may go out.
        w.form.submit(testsupport::jpegDataUrl(10, 10), false);
        QVERIFY(w.network.pending("/train/v1/files/upload").isEmpty());
        QVERIFY(w.network.pending("/train/v1/airfields").isEmpty());
    }

    void nameIsCheckedOnLeaving()
    {
        FormWorld w;
        w.form.checkName();
        QCOMPARE(w.form.messages(), (QVariantMap{{"name", "场地名称必填"}}));
        // Setting a name removes the old message at once, without another call to checkName.
        w.form.setName("A");
        QVERIFY(w.form.messages().isEmpty());
    }

    // The record converts the form's GCJ-02 centres to WGS-84. An unmarked centre has no key at
    // all, so a reader can't take it for a point at 0, 0.
    void recordIsWgs84()
    {
        FormWorld w;
        w.markAt(1, kOrigin);
        w.form.setName("一号场");
        const QJsonObject r = w.form.record();
        const geo::LngLat wgs = geo::gcj02ToWgs84(kOrigin);
        QCOMPARE(r.value("circle1Lng").toDouble(), wgs.lng);
        QCOMPARE(r.value("circle1Lat").toDouble(), wgs.lat);
        QVERIFY(!r.contains("circle2Lng"));
        QCOMPARE(r.value("name").toString(), QStringLiteral("一号场"));
    }

    // Two requests run in strict order: the cover is uploaded first, because the address in its
    // answer becomes the imageUrl of the record created next. Only the second answer brings the
    // success prompt, the submitted signal and the emptied form.
    void submitUploadsTheCoverThenCreates()
    {
        FormWorld w;
        w.withRadius(3);
        w.form.setName("一号场");
        w.form.setEnvGradeId(1);
        w.form.setLicenseGradeId(2);
        w.markAt(1, kOrigin);
        w.markAt(2, east(6));
        w.shown.clear();
        QSignalSpy submitted(&w.form, &FieldForm::submitted);

        w.form.submit(testsupport::jpegDataUrl(480, 320), false);
        FakeReply *upload = w.pending("/train/v1/files/upload");
        QVERIFY(upload->body.contains("field-cover"));
        // The upload body is multipart, so the image has to be cut out: it starts at the JPEG
        // marker FF D8 and ends before the line break and dashes of the next boundary.
        const int start = upload->body.indexOf("\xff\xd8");
        const QImage cover = QImage::fromData(upload->body.mid(start, upload->body.indexOf("\r\n--", start) - start), "JPEG");
        // The 480 by 320 picture is uploaded at half size, with its 3:2 shape kept.
        QCOMPARE(cover.size(), QSize(240, 160));
        upload->respond(200, QJsonObject{{"data", QJsonObject{{"fileUrl", "http://x/cover.jpg"}}}});

        FakeReply *create = w.pending("/train/v1/airfields");
        QCOMPARE(create->verb, QByteArray("POST"));
        QCOMPARE(create->json().value("imageUrl").toString(), QStringLiteral("http://x/cover.jpg"));
        // Name, two grade ids, four coordinates and imageUrl make up the eight keys.
        QCOMPARE(create->json().keys().size(), 8);
        create->respond(200, QJsonObject{{"code", 0}});
        QCOMPARE(w.shown, QStringList{"success:创建成功"});
        QCOMPARE(submitted.size(), 1);
        QVERIFY(w.form.name().isEmpty() && !w.form.circle1());
    }

    void failedUploadSavesNothing()
    {
        FormWorld w;
        w.form.setName("一号场");
        w.form.setEnvGradeId(1);
        w.form.setLicenseGradeId(2);
        w.markAt(1, kOrigin);
        // No radius was set, so the wanted distance is 0 and centres 0.1 m apart pass validation.
        // Without that the upload would not start.
        w.markAt(2, east(0.1));
        w.shown.clear();
        w.form.submit(testsupport::jpegDataUrl(10, 10), true);
        w.pending("/train/v1/files/upload")->respond(500, QJsonObject{{"code", 500}, {"msg", "上传失败"}});
        QCOMPARE(w.shown, QStringList{"error:上传失败"});
        QCOMPARE(w.network.count("/train/v1/airfields"), 0);
        // The form must stop being busy after a failure too, not only after a save.
        QVERIFY(!w.form.busy());
    }
};

QTEST_GUILESS_MAIN(TstFieldForm)
#include "tst_field_form.moc"
