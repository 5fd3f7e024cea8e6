/*
 * Checks the geometry functions for plane vectors, distances and bearings on a sphere, the shift
 * between WGS-84 and GCJ-02, and the Mercator projection. Expected values are worked out
 * independently where a closed form exists; elsewhere a function is checked against its inverse.
 * Two kinds of comparison are used: within a tolerance, and bit for bit where two routes must give
 * the same number. The functions under test are called with plain values and the tests share no
 * state, so they can run in any order.
 */
#include "geo/Angles.h"
#include "geo/Gcj02.h"
#include "geo/Mercator.h"
#include "geo/Sphere.h"

#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

using namespace pelmora::geo;

// Lets a LngLat be kept in a QVariant, which is how data columns and QFETCH carry it. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(LngLat)

namespace {
constexpr double kPi = std::numbers::pi;

bool near(double a, double b, double eps)
{
    // The bound itself counts as near. If either number is NaN the comparison is false, so a NaN
    // result fails the test.
    return std::abs(a - b) <= eps;
}

// The number's bits: results that must be the same number, not only a close one.
quint64 bits(double v)
{
    quint64 b;
    // Copying the bytes is the defined way to view a double as an integer; a pointer cast would
    // break the aliasing rules. QCOMPARE on doubles allows a small difference, on these integers
    // none.
    std::memcpy(&b, &v, sizeof b);
    return b;
}
} // namespace

class TestGeo : public QObject {
    Q_OBJECT
private slots:
    void unitConversions()
    {
        QCOMPARE(radToDeg(kPi), 180.0);
        QCOMPARE(degToRad(90.0), kPi / 2);
    }

    // The angle is measured from the +y axis and has no sign: it runs from 0 to pi, so +x and -x
    // both give pi / 2. Length does not matter, as the rows with 3 and -2 show.
    void vectorAngles_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("expected");
        QTest::newRow("+x") << 1.0 << 0.0 << kPi / 2;
        QTest::newRow("-x") << -1.0 << 0.0 << kPi / 2;
        QTest::newRow("+y") << 0.0 << 3.0 << 0.0;
        QTest::newRow("-y") << 0.0 << -2.0 << kPi;
        QTest::newRow("diag") << 1.0 << 1.0 << kPi / 4;
    }
    void vectorAngles()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, expected);
        QVERIFY(near(vectorAngleFromY({x, y}).value(), expected, 1e-12));
        QVERIFY(near(vectorAngle(Vec2{x, y}, Vec2{0, 1}).value(), expected, 1e-12));
        const double v[] = {x, y}, w[] = {0.3, -1.7};
        // The Vec2 form and the array form must agree to the last bit, so callers can switch
        // between them without changing results.
        QCOMPARE(bits(vectorAngle(Vec2{x, y}, Vec2{0.3, -1.7}).value()), bits(vectorAngle(v, w).value()));
    }

    // An undefined angle gives an empty result and a text through the optional last argument, with
    // separate texts for a zero vector and for vectors of different size.
    void zeroVectorsAreReported()
    {
        const char *why = nullptr;
        QVERIFY(!vectorAngleFromY({0, 0}, &why));
        QCOMPARE(QString::fromUtf8(why), QStringLiteral("零向量的夹角未定义"));
        QVERIFY(!vectorAngle(Vec2{1, 0}, Vec2{0, 0}, &why));
        QCOMPARE(QString::fromUtf8(why), QStringLiteral("其中一个向量是零向量，夹角未定义"));
        QVERIFY(!vectorAngle(Vec2{NAN, 1}, Vec2{0, 1})); // no number is no vector, and no exception
        // The array form takes any dimension as long as both agree: a and b have three components
        // and are perpendicular, c has two and cannot be paired with a.
        const double a[] = {1, 0, 0}, b[] = {0, 0, 2}, c[] = {1, 0};
        QVERIFY(near(vectorAngle(a, b).value(), kPi / 2, 1e-12));
        QVERIFY(!vectorAngle(a, c, &why));
        QCOMPARE(why, kDimensionsDiffer);
    }

    void midpointRoundsToEightDecimals()
    {
        const LngLat m = midpoint({118.1, 32.1}, {118.2, 32.3});
        QCOMPARE(m.lng, 118.15);
        QCOMPARE(m.lat, 32.2);
        // Half of 0.000000015 is 0.0000000075, which rounds to 0.00000001 at eight decimals. The
        // negative half rounds away from zero in the same way.
        QCOMPARE(midpoint({0.000000015, -0.000000015}, {0, 0}), (LngLat{0.00000001, -0.00000001}));
    }

    // A position compared with itself must give plain zeros, not NaN, although it has no
    // direction.
    void samePositionHasNoDistanceNorBearing()
    {
        const LngLat p{118.8, 32.05};
        QCOMPARE(distanceKm(p, p), 0.0);
        QCOMPARE(bearing(p, p), 0.0);
    }

    void distanceAndBearing_data()
    {
        QTest::addColumn<LngLat>("from");
        QTest::addColumn<LngLat>("to");
        QTest::addColumn<double>("km");
        QTest::addColumn<double>("deg");
        // Length of one degree of arc on the sphere. It fits these rows because meridians and the
        // equator are great circles; one degree along another parallel would be shorter.
        const double degKm = kEarthRadiusKm * kPi / 180;
        QTest::newRow("north") << LngLat{118, 32} << LngLat{118, 33} << degKm << 0.0;
        QTest::newRow("south") << LngLat{118, 33} << LngLat{118, 32} << degKm << 180.0;
        QTest::newRow("east on equator") << LngLat{10, 0} << LngLat{11, 0} << degKm << 90.0;
        // Bearings are signed: west is -90, not 270.
        QTest::newRow("west on equator") << LngLat{11, 0} << LngLat{10, 0} << degKm << -90.0;
    }
    void distanceAndBearing()
    {
        QFETCH(LngLat, from);
        QFETCH(LngLat, to);
        QFETCH(double, km);
        QFETCH(double, deg);
        QVERIFY(near(distanceKm(from, to), km, 1e-9));
        QVERIFY(near(bearing(from, to), deg, 1e-9));
    }

    // Covers no distance at all, a few metres and another hemisphere, since rounding behaves
    // differently at each scale.
    void distanceFromAnOriginIsTheHaversineNumber_data()
    {
        QTest::addColumn<LngLat>("to");
        QTest::newRow("same") << LngLat{118.78, 32.04};
        QTest::newRow("metres away") << LngLat{118.78003, 32.040021};
        QTest::newRow("far") << LngLat{-70.6, -33.4};
    }
    void distanceFromAnOriginIsTheHaversineNumber()
    {
        QFETCH(LngLat, to);
        const LngLat from{118.78, 32.04};
        // The formula is written out here as the reference. The order of the factors matters:
        // regrouping them can change the last bits and fail the comparison.
        const double sLat = std::sin(degToRad(to.lat - from.lat) / 2);
        const double sLng = std::sin(degToRad(to.lng - from.lng) / 2);
        const double a = sLat * sLat + sLng * sLng * std::cos(degToRad(from.lat)) * std::cos(degToRad(to.lat));
        const double haversine = 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthRadiusKm;
        // Both forms, with a prepared origin and with two plain points, must give the identical
        // number, so either can be used for the same check.
        QCOMPARE(bits(distanceKm(DistanceOrigin(from), to)), bits(haversine));
        QCOMPARE(bits(distanceKm(from, to)), bits(haversine));
    }

    void destinationInvertsDistanceAndBearing()
    {
        const LngLat o{118.8, 32.05};
        // Stays within -180 to 180, the range in which bearing answers; a larger value would come
        // back as its signed equal and miss the comparison.
        for (double b : {-170.0, -45.0, 0.0, 30.0, 135.0}) {
            const LngLat d = destination(o, 0.25, b);
            QVERIFY(near(distanceKm(o, d), 0.25, 1e-9));
            QVERIFY(near(bearing(o, d), b, 1e-6));
        }
        // 200 and -160 differ by a full turn, so both must lead to the same point.
        const LngLat a = destination(o, 1, 200), b = destination(o, 1, -160);
        QVERIFY(near(a.lng, b.lng, 1e-12) && near(a.lat, b.lat, 1e-12));
    }

    // The angle is taken at the middle point, clockwise from the leg back to the start to the leg
    // towards the end. With the start to the south, an end in the west gives 90, north 180 and
    // east 270.
    void angleAtTurns_data()
    {
        QTest::addColumn<LngLat>("end");
        QTest::addColumn<double>("angle");
        // Start south of the middle, heading north through it.
        QTest::newRow("straight") << LngLat{118, 32.01} << 180.0;
        QTest::newRow("right turn") << LngLat{118.01, 32} << 270.0;
        QTest::newRow("left turn") << LngLat{117.99, 32} << 90.0;
    }
    void angleAtTurns()
    {
        QFETCH(LngLat, end);
        QFETCH(double, angle);
        // The tolerance is wide because a great circle to a point on the same parallel does not
        // leave exactly due east. For 0.01 degrees at latitude 32 it is off by about 0.0027
        // degrees.
        QVERIFY(near(angleAt({118, 31.99}, {118, 32}, end), angle, 1e-2));
    }

    void circleRingIsClosedAndCounterClockwise()
    {
        const LngLat c{118.8, 32.05};
        const QList<LngLat> ring = circleRing(c, 100);
        // 64 segments by default plus the repeated first point, which must be exactly equal to
        // close the ring.
        QCOMPARE(ring.size(), 65);
        QCOMPARE(ring.first(), ring.last());
        QVERIFY(near(ring.first().lng, c.lng, 1e-12));
        QVERIFY(ring.first().lat > c.lat);
        for (const LngLat &p : ring)
            QVERIFY(near(distanceKm(c, p) * 1000, 100, 1e-6));
        // The ring starts due north, and one step is 360 / 64 = 5.625 degrees. The minus sign
        // means towards the west, hence counter-clockwise.
        QVERIFY(near(bearing(c, ring[1]), -5.625, 1e-6));
        QCOMPARE(circleRing(c, 10, 8).size(), 9);
    }

    // The first four rows lie just beyond one edge each with the other coordinate inside, so each
    // edge is tested on its own. NaN fails every comparison and must be treated as outside too.
    void outsideTheBoxNothingMoves_data()
    {
        QTest::addColumn<LngLat>("p");
        QTest::newRow("east") << LngLat{137.8348, 30};
        QTest::newRow("west") << LngLat{72.0039, 30};
        QTest::newRow("south") << LngLat{110, 0.8292};
        QTest::newRow("north") << LngLat{110, 55.8272};
        QTest::newRow("far") << LngLat{-0.1, 51.5};
        QTest::newRow("nan") << LngLat{std::numeric_limits<double>::quiet_NaN(), 30};
    }
    void outsideTheBoxNothingMoves()
    {
        QFETCH(LngLat, p);
        const LngLat a = wgs84ToGcj02(p), b = gcj02ToWgs84(p);
        // Compares bytes because NaN is not equal to itself; the input must come back untouched in
        // both directions.
        QVERIFY(std::memcmp(&a, &p, sizeof p) == 0);
        QVERIFY(std::memcmp(&b, &p, sizeof p) == 0);
    }

    void roundTripInsideTheBox_data()
    {
        QTest::addColumn<LngLat>("p");
        QTest::newRow("nanjing") << LngLat{118.7969, 32.0603};
        QTest::newRow("beijing") << LngLat{116.3912, 39.9073};
        QTest::newRow("urumqi") << LngLat{87.6168, 43.8256};
        // Points just inside each edge, where the offset can push an estimate across the edge.
        const double e = 1e-7;
        QTest::newRow("west edge") << LngLat{kGcjMinLng + e, 30};
        QTest::newRow("east edge") << LngLat{kGcjMaxLng - e, 30};
        QTest::newRow("south edge") << LngLat{110, kGcjMinLat + e};
        QTest::newRow("north edge") << LngLat{110, kGcjMaxLat - e};
        QTest::newRow("sw corner") << LngLat{kGcjMinLng, kGcjMinLat};
        QTest::newRow("ne corner") << LngLat{kGcjMaxLng, kGcjMaxLat};
        QTest::newRow("nw corner") << LngLat{kGcjMinLng, kGcjMaxLat};
        QTest::newRow("se corner") << LngLat{kGcjMaxLng, kGcjMinLat};
    }
    void roundTripInsideTheBox()
    {
        QFETCH(LngLat, p);
        // GCJ-02 -> WGS-84 -> GCJ-02: the inverse must end and land where the offset leads back.
        const LngLat w = gcj02ToWgs84(p);
        QVERIFY(std::isfinite(w.lng) && std::isfinite(w.lat));
        // Outside the box nothing is shifted, so a result that has left it cannot lead back to p
        // and is only required to be finite.
        if (inGcj02Box(w)) {
            const LngLat g = wgs84ToGcj02(w);
            // 1e-6 degrees is roughly 0.1 m on the ground.
            QVERIFY2(near(g.lng, p.lng, 1e-6) && near(g.lat, p.lat, 1e-6), "gcj -> wgs -> gcj");
        }
        // WGS-84 -> GCJ-02 -> WGS-84, whenever the shifted point is still inside the box.
        const LngLat g = wgs84ToGcj02(p);
        if (inGcj02Box(g)) {
            const LngLat back = gcj02ToWgs84(g);
            QVERIFY2(near(back.lng, p.lng, 1e-6) && near(back.lat, p.lat, 1e-6), "wgs -> gcj -> wgs");
        }
    }

    // Longitudes wrap: 190 is -170, so x is -170 / 180 of the maximum, while 180 itself stays on
    // the positive side. Latitudes are clamped, since the projection grows without limit towards
    // the poles; 89.9, 91 and -90 all end at the edge of the square map.
    void mercator_data()
    {
        QTest::addColumn<LngLat>("p");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("origin") << LngLat{0, 0} << 0.0 << 0.0;
        QTest::newRow("antimeridian") << LngLat{180, 0} << kMercatorMax << 0.0;
        QTest::newRow("wrapped") << LngLat{190, 0} << -kMercatorMax * 170 / 180 << 0.0;
        QTest::newRow("top clamp") << LngLat{0, 89.9} << 0.0 << kMercatorMax;
        QTest::newRow("pole") << LngLat{0, -90} << 0.0 << -kMercatorMax;
        QTest::newRow("past pole") << LngLat{0, 91} << 0.0 << kMercatorMax;
    }
    void mercator()
    {
        QFETCH(LngLat, p);
        QFETCH(double, x);
        QFETCH(double, y);
        const Vec2 m = toMercator(p);
        QVERIFY(near(m.x, x, 1e-6));
        QVERIFY(near(m.y, y, 1e-6));
    }

    void mercatorRoundTrip()
    {
        const LngLat p{118.7969, 32.0603};
        const LngLat back = fromMercator(toMercator(p));
        // Holds for points that are neither wrapped nor clamped; a clamped latitude could not be
        // recovered.
        QVERIFY(near(back.lng, p.lng, 1e-12) && near(back.lat, p.lat, 1e-12));
    }
};

// No application object is created, as these plain calculations need neither events nor timers.
QTEST_APPLESS_MAIN(TestGeo)
#include "tst_geo.moc"
