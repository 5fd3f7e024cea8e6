// Projection, tile pyramid and camera: the numbers everything on the map is drawn with.

#include "geo/TileMath.h"
#include "map/MapCamera.h"
#include "map/MapView.h"

#include <QTest>

using namespace pelmora;

class TstMapGeometry : public QObject {
    Q_OBJECT
private slots:
    void projectionRoundTrip_data()
    {
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("lat");
        QTest::newRow("initial centre") << 118.85221457 << 32.07473843;
        QTest::newRow("origin") << 0.0 << 0.0;
        QTest::newRow("south-west") << -73.98 << -40.5;
        // Web Mercator ends at about 85.05 degrees of latitude. This row stays just inside, where
        // the round trip must still be exact.
        QTest::newRow("near the clamp") << 179.9 << 85.0;
    }
    void projectionRoundTrip()
    {
        QFETCH(double, lng);
        QFETCH(double, lat);
        MapView map;
        const QPointF metres = map.project({lng, lat});
        const QPointF back = map.unproject(metres);
        // A billionth of a degree is about a tenth of a millimetre on the ground, so only rounding
        // is tolerated.
        QVERIFY(qAbs(back.x() - lng) < 1e-9);
        QVERIFY(qAbs(back.y() - lat) < 1e-9);
        for (double zoom : {0.0, 18.0, 22.0}) {
            const geo::LngLat p = geo::worldToLngLat(geo::lngLatToWorld({lng, lat}, zoom), zoom);
            QVERIFY(qAbs(p.lng - lng) < 1e-9 && qAbs(p.lat - lat) < 1e-9);
        }
    }

    void projectionKnownValues()
    {
        MapView map;
        const QPointF m = map.project({180, 0});
        // Longitude 180 is the eastern edge of the projected world, half the equator's length
        // away: pi times the radius 6378137.
        QCOMPARE(m.x(), 20037508.342789244);
        QVERIFY(qAbs(m.y()) < 1e-6);
        // Zoom 0: the whole world is one 256-pixel tile.
        const geo::Vec2 px = geo::lngLatToWorld({0, 0}, 0);
        QCOMPARE(px.x, 128.0);
        QCOMPARE(px.y, 128.0);
    }

    void tilesCovering_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("count");
        QTest::newRow("one tile") << QRectF(10, 10, 100, 100) << 3 << 1;
        // The rectangle is in world pixels and tiles are 256 wide. From 200 to 300 it crosses the
        // border at 256 in both directions, which touches two columns and two rows.
        QTest::newRow("four tiles") << QRectF(200, 200, 100, 100) << 3 << 4;
        // Columns and rows below 0 do not exist and are left out. What remains, 0 to 200, fits in
        // the first tile.
        QTest::newRow("clipped at the edge of the world") << QRectF(-500, -500, 700, 700) << 1 << 1;
        // Level 23 is deeper than the pyramid goes, so the result is empty even for a valid
        // rectangle.
        QTest::newRow("outside the pyramid") << QRectF(0, 0, 10, 10) << 23 << 0;
    }
    void tilesCovering()
    {
        QFETCH(QRectF, rect);
        QFETCH(int, zoom);
        QFETCH(int, count);
        QCOMPARE(geo::tilesCovering(rect, zoom).size(), count);
    }

    void drawablePositions_data()
    {
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("lat");
        QTest::addColumn<bool>("drawable");
        QTest::newRow("normal") << 118.8 << 32.0 << true;
        QTest::newRow("NaN longitude") << qQNaN() << 32.0 << false;
        QTest::newRow("NaN latitude") << 118.8 << qQNaN() << false;
        QTest::newRow("latitude out of range") << 118.8 << 91.0 << false;
        QTest::newRow("longitude out of range") << 181.0 << 32.0 << false;
        QTest::newRow("infinite") << qInf() << 0.0 << false;
    }
    void drawablePositions()
    {
        QFETCH(double, lng);
        QFETCH(double, lat);
        QFETCH(bool, drawable);
        QCOMPARE(geo::isDrawable({lng, lat}), drawable);
    }

    // The camera maps the centre to the middle of the screen and back, flat and tilted.
    void cameraRoundTrip_data()
    {
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("pitch");
        QTest::newRow("north up") << 0.0 << 0.0;
        QTest::newRow("rotated") << 30.0 << 0.0;
        QTest::newRow("rotated and tilted") << 30.0 << 45.0;
        QTest::newRow("steepest") << -120.0 << 86.0;
    }
    void cameraRoundTrip()
    {
        QFETCH(double, bearing);
        QFETCH(double, pitch);
        const MapCamera camera({MapView::kInitialCenter, 18, bearing, pitch, QSizeF(800, 600)});
        QPointF mid;
        QVERIFY(camera.toScreen(MapView::kInitialCenter, &mid));
        QVERIFY(qAbs(mid.x() - 400) < 1e-6 && qAbs(mid.y() - 300) < 1e-6);
        // The middle of the screen stays put under any turn or tilt, so a point 120 right of it
        // and 110 below is needed to show that both are undone correctly.
        const QPointF probe(520, 410);
        const auto p = camera.toLngLat(probe);
        QVERIFY(p.has_value());
        QPointF back;
        QVERIFY(camera.toScreen(*p, &back));
        // A thousandth of a pixel is looser than at the centre and leaves room for rounding at the
        // steepest tilt.
        QVERIFY(qAbs(back.x() - probe.x()) < 1e-3 && qAbs(back.y() - probe.y()) < 1e-3);
    }

    // With the map turned to bearing 90 (east at the top), a point north of the centre lies to its left.
    void bearingTurnsTheGround()
    {
        const MapCamera camera({MapView::kInitialCenter, 18, 90, 0, QSizeF(800, 600)});
        QPointF north;
        QVERIFY(camera.toScreen(geo::LngLat{MapView::kInitialCenter.lng, MapView::kInitialCenter.lat + 0.001}, &north));
        // At zoom 18 and this latitude 0.001 degrees is about 220 pixels, so the point should
        // appear near x = 180, well under the limit of 300.
        QVERIFY(north.x() < 400 - 100);
        QVERIFY(qAbs(north.y() - 300) < 1);
    }

    // Tilted, the ground far ahead is squeezed towards the horizon and nothing above it maps back.
    void tiltHasAHorizon()
    {
        const MapCamera camera({MapView::kInitialCenter, 18, 0, 80, QSizeF(800, 600)});
        QVERIFY(camera.horizonY() > 0 && camera.horizonY() < 300);
        // The line of sight through a point above the horizon never meets the ground, so the
        // result is empty. Callers must check it before use.
        QVERIFY(!camera.toLngLat(QPointF(400, camera.horizonY() - 5)).has_value());
        QVERIFY(camera.toLngLat(QPointF(400, 500)).has_value());
    }
};

QTEST_MAIN(TstMapGeometry)
#include "tst_mapgeometry.moc"
