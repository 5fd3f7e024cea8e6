// Training fields against pelmora-sim over real sockets: for every licence grade the service
// knows, the editor looks up that grade's circle radius, a field marked at twice that radius is
// created, and then opened for editing and saved unchanged. The service checks the distance by the
// grade's own standard, so a radius looked up for the wrong grades is refused.
#include "WithFieldForm.h"
#include "geo/Gcj02.h"
#include "geo/Sphere.h"
#include "support/SimProcess.h"
#include "support/Await.h"
#include "support/SimService.h"
#include "support/TestImages.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace pelmora;

namespace {
constexpr int kWaitMs = 10000;
const geo::LngLat kCentre1{118.8500, 32.0800}; // GCJ-02, as the drone's position comes

// A teacher's station: the field editor's form on the signed-in service side.
struct Station : WithFieldForm<testsupport::SimService> {
    explicit Station(const QUrl &base) : WithFieldForm(base) {}
    // Waits until the form's radius has been looked up for its grades (it changes, or was right).
    bool radiusFor(double expected)
    {
        return QTest::qWaitFor([&] { return form.radius() == expected; }, kWaitMs);
    }
    bool submit(bool editing)
    {
        QSignalSpy submitted(&form, &FieldForm::submitted);
        form.submit(testsupport::jpegDataUrl(320, 200), editing);
        return submitted.wait(kWaitMs);
    }
};
} // namespace

class TstFieldSim : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::SimProcess> m_sim;

private slots:
    void initTestCase()
    {
        m_sim = std::make_unique<testsupport::SimProcess>();
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
    }

    void everyLicenceGradeCreatesAndSaves()
    {
        Station s(m_sim->baseUrl());
        QVERIFY(s.signIn(m_sim->baseUrl(), false));
        s.common.getEnvGradeList();
        s.common.getLicGradeList();
        QVERIFY(QTest::qWaitFor([&] { return !s.common.envGradeList().isEmpty() && !s.common.licGradeList().isEmpty(); }, kWaitMs));
        const QJsonArray grades = s.common.licGradeList();
        QCOMPARE(grades.size(), 3);

        // The demo school's standards: 6, 5 and 4 m by licence grade, in the list's order.
        const double radii[] = {6, 5, 4};
        for (int i = 0; i < grades.size(); ++i) {
            const QJsonObject grade = grades.at(i).toObject();
            const QString name = QStringLiteral("等级场") + QString::number(i + 1);
            s.shown.clear();
            s.form.open(false);
            s.form.setLicenseGradeId(grade.value("id").toVariant());
            QVERIFY2(s.radiusFor(radii[i]), qPrintable(grade.value("name").toString()));
            QCOMPARE(s.layer.radius(), radii[i]);
            s.form.setName(name);
            s.markAt(1, kCentre1);
            s.markAt(2, geo::destination(kCentre1, 2 * radii[i] / 1000, 90));
            QVERIFY2(s.submit(false), qPrintable(s.shown.join(' ')));

            // Opened from the list for editing and saved as it is.
            const QJsonObject list = testsupport::await(s.fields.requestFields());
            QJsonObject made;
            for (const QJsonValue &f : list.value("records").toArray())
                if (f.toObject().value("name").toString() == name)
                    made = f.toObject();
            QVERIFY2(!made.isEmpty(), qPrintable(QJsonDocument(list).toJson()));
            QCOMPARE(made.value("licenseGradeId").toVariant(), grade.value("id").toVariant());
            s.form.clear();
            s.fields.updateFieldDetail(made);
            s.form.open(true);
            QCOMPARE(s.form.licenseGradeId(), grade.value("id").toVariant());
            QVERIFY(s.radiusFor(radii[i]));
            QVERIFY2(s.submit(true), qPrintable(s.shown.join(' ')));
            QVERIFY2(s.shown.filter("error:").isEmpty(), qPrintable(s.shown.join(' ')));
        }
    }
};

QTEST_MAIN(TstFieldSim)
#include "tst_field_sim.moc"
