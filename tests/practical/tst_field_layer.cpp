// Field geometry: the middle point, the seven key points, tolerance rings, centre bucket, spin area.
#include "ExamWorld.h"
#include "geo/Mercator.h"

#include <QSignalSpy>
#include <QTest>

using namespace examtest;

namespace {
// Checks the geometry that FieldLayer derives from two centres, a radius and the tolerances, and
// the spin area that the exam's progress shows on it. Simple cases set up a bare FieldLayer; the
// others use an ExamWorld, which supplies a finished field and drone positions. Test points are
// built as east and north offsets in metres from a known point. Most are compared by their
// distance in metres with a small tolerance, because coordinates that were computed in different
// ways need not match digit for digit.
double metres(geo::LngLat a, geo::LngLat b) { return geo::distanceKm(a, b) * 1000; }
} // namespace

class TstFieldLayer : public QObject {
    Q_OBJECT
private slots:
    void keyPoints_data();
    void keyPoints();
    void midNeedsBothCentres();
    void tolerancesAndBucket();
    void rotationArea();
    void planeIsLinearOverTheField_data();
    void planeIsLinearOverTheField();
};

// The numbers run from the west end along the north side, through mid, to the east end, and back
// along the south side. Circle 1 has its centre at east -5, so with radius 5 its far end, point 1,
// lies at -5 - 5 = -10.
void TstFieldLayer::keyPoints_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("east"); // expected offset from mid, radius 5, circle 1 west
    QTest::addColumn<double>("north");
    QTest::newRow("1: far end of circle 1") << 1 << -10.0 << 0.0;
    QTest::newRow("2: far side of circle 1") << 2 << -5.0 << 5.0;
    QTest::newRow("3: mid") << 3 << 0.0 << 0.0;
    QTest::newRow("4: far side of circle 2") << 4 << 5.0 << 5.0;
    QTest::newRow("5: far end of circle 2") << 5 << 10.0 << 0.0;
    QTest::newRow("6: near side of circle 2") << 6 << 5.0 << -5.0;
    QTest::newRow("7: near side of circle 1") << 7 << -5.0 << -5.0;
}

void TstFieldLayer::keyPoints()
{
    QFETCH(int, n);
    QFETCH(double, east);
    QFETCH(double, north);
    ExamWorld w(5, true, false);
    const auto p = w.field.keyPoint(n);
    QVERIFY(p);
    QVERIFY2(metres(*p, offset(w.mid(), east, north)) < 0.05, qPrintable(QString::number(metres(*p, offset(w.mid(), east, north)))));
    QCOMPARE(w.field.keyPointList().size(), 7);
}

void TstFieldLayer::midNeedsBothCentres()
{
    FieldLayer field;
    QSignalSpy mid(&field, &FieldLayer::midChanged);
    field.setCenter1List({118.1, 32.1});
    QVERIFY(field.midList().isEmpty());
    field.setCenter2List({118.2, 32.3});
    QCOMPARE(field.midList(), (QVariantList{118.15, 32.2}));
    // The first centre alone produced no mid and so no signal; the one signal belongs to the
    // second centre.
    QCOMPARE(mid.count(), 1);
    // Swapping the centres keeps mid but renumbers the key points.
    const auto first = field.keyPoint(1);
    field.setCenter1List({118.2, 32.3});
    field.setCenter2List({118.1, 32.1});
    QCOMPARE(field.midList(), (QVariantList{118.15, 32.2}));
    QVERIFY(field.keyPoint(5)->lng - first->lng < 1e-9);
    // An empty list takes the centre away again, and mid and the key points go with it.
    field.setCenter2List({});
    QVERIFY(field.midList().isEmpty());
    QVERIFY(!field.keyPoint(1));
}

void TstFieldLayer::tolerancesAndBucket()
{
    FieldLayer field;
    field.setCenter1(offset(kMid, -5, 0));
    field.setCenter2(offset(kMid, 5, 0));
    QVERIFY(field.safeArea1().isEmpty()); // no radius, no tolerance yet
    QVERIFY(field.centerBucket().isEmpty());
    field.setRadius(5);
    field.setHOffset(1);
    // Two rings bound the tolerance: the outer at radius plus offset, 5 + 1 = 6 m, and the inner
    // at radius minus offset, 5 - 1 = 4 m.
    QCOMPARE(field.safeArea1().size(), 2);
    const auto &rings = field.safeAreaRings(2);
    QCOMPARE(rings.at(0).size(), 65);
    QVERIFY(qAbs(metres(rings.at(0).first(), *field.center2()) - 6) < 0.01);
    QVERIFY(qAbs(metres(rings.at(1).first(), *field.center2()) - 4) < 0.01);
    // A radius change alone redraws the rings at the radius that is judged.
    QSignalSpy redrawn(&field, &FieldLayer::safeAreasChanged);
    field.setRadius(6);
    QCOMPARE(redrawn.count(), 1);
    QVERIFY(qAbs(metres(field.safeAreaRings(2).at(0).first(), *field.center2()) - 7) < 0.01);
    QVERIFY(qAbs(metres(field.safeAreaRings(2).at(1).first(), *field.center2()) - 5) < 0.01);
    // The bucket is a circle around mid that has this offset as its radius, independent of the
    // radius of the field's circles.
    field.setMidHOffset(1.5);
    QCOMPARE(field.centerBucket().value("radius").toDouble(), 1.5);
    QCOMPARE(field.centerBucket().value("lng").toDouble(), field.mid()->lng);
}

void TstFieldLayer::rotationArea()
{
    ExamWorld w(5, true, false);
    w.progress.onPosition(w.sample(1, 0, 2));
    w.progress.initRotation(-1);
    QCOMPARE(w.progress.rotationBase().sign, -1);
    QVERIFY(w.field.rotationAreaVisible());
    QCOMPARE(w.field.rotationArea().value("radius").toDouble(), 2.0);
    w.progress.clearRotationBase();
    QVERIFY(!w.field.rotationAreaVisible());
    QVERIFY(w.progress.rotationBase().isEmpty());
    // Without a position the base waits for the first one with a longitude.
    w.progress.onPosition(PositionSample{});
    w.progress.initRotation(1);
    QVERIFY(w.progress.rotationBase().isEmpty());
    // The waiting request keeps its sign, 1, and takes its height from this position, 3 m, since
    // the empty sample had none to give.
    w.progress.onPosition(w.sample(0, 0, 3));
    QCOMPARE(w.progress.rotationBase().sign, 1);
    QCOMPARE(w.progress.rotationBase().height, 3.0);
}

void TstFieldLayer::planeIsLinearOverTheField_data()
{
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("east"); // from mid, metres
    QTest::addColumn<double>("north");
    QTest::newRow("centre 2") << 5.0 << 5.0 << 0.0;
    QTest::newRow("on circle 1") << 5.0 << -5.0 << 5.0;
    QTest::newRow("beyond circle 2") << 5.0 << 12.0 << -4.0;
    // With radius 15 the far end of circle 1 is 30 m west of mid, so this point is 3 m beyond it
    // and 20 m to the north, where a linear map has the most room to drift.
    QTest::newRow("large field, far corner") << 15.0 << -33.0 << 20.0;
}

// The plane's linear map agrees with the full GCJ-02 -> WGS-84 -> Web Mercator conversion.
void TstFieldLayer::planeIsLinearOverTheField()
{
    QFETCH(double, radius);
    QFETCH(double, east);
    QFETCH(double, north);
    ExamWorld w(radius, true, false);
    const auto &plane = w.field.examPlane();
    QVERIFY(plane);
    const geo::LngLat p = offset(w.mid(), east, north);
    const geo::Vec2 full = geo::toMercator(geo::gcj02ToWgs84(p));
    const geo::Vec2 linear = plane->between(*w.field.center1(), p);
    // The full conversion gives absolute Mercator coordinates while between() gives a vector from
    // centre 1, so the plane's centre 1 is subtracted first. The two may differ by less than a
    // thousandth of a Mercator unit.
    const double error = std::hypot(full.x - plane->center1.x - linear.x, full.y - plane->center1.y - linear.y);
    QVERIFY2(error < 1e-3, qPrintable(QString::number(error)));
    QCOMPARE(plane->between(p, p).x, 0.0);
}

QTEST_GUILESS_MAIN(TstFieldLayer)
#include "tst_field_layer.moc"
