// The tile mosaic composed frame by frame: after panning, zooming or rotating, and with tiles
// arriving in between, the frames end on the same picture as a map drawn afresh; a line that
// moves is drawn again at its new place.

#include "app/ManualClock.h"
#include "map/MapLine.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/TileSource.h"
#include "map/TileStub.h"
#include "map/VectorLayer.h"

#include <QNetworkAccessManager>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pelmora;

namespace {
const geo::LngLat kCentre = MapView::kInitialCenter;
const QSize kSize(480, 360);

// Fetches the tiles of the view from the stub (waiting on the network, never on a timer).
bool loadAll(MapView &map)
{
    map.loadTiles();
    for (TileSource *s : map.tileSources())
        if (s->isFetching() && !QTest::qWaitFor([s] { return !s->isFetching(); }, 10000))
            return false;
    return true;
}

QImage frame(MapView &map, MapView::Compose compose)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    map.render(painter, MapCamera(map.view()), true, compose);
    return image;
}

void addLines(MapView &map)
{
    VectorLayer *layer = map.createLayer(QStringLiteral("lines"));
    for (int i = 0; i < 12; ++i) {
        LineStyle style;
        style.under = {Qt::white, 5, {}};
        style.over = {QColor(200, 30, 30), 3, i % 2 ? QList<qreal>{3, 2} : QList<qreal>{}};
        const geo::LngLat a = geo::LngLat{kCentre.lng + (i - 6) * 0.0003, kCentre.lat - 0.001};
        layer->add(new MapLine(QStringLiteral("l%1").arg(i), {a, {a.lng + 0.0004, kCentre.lat + 0.001}}, style));
    }
}
} // namespace

class TstMosaic : public QObject {
    Q_OBJECT

private slots:
    void framesEndOnTheFreshPicture_data()
    {
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("bearing");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("via"); // a zoom shown first; 0: none
        QTest::addColumn<int>("viaFrames");
        QTest::newRow("pan") << kCentre.lng + 0.002 << 18.0 << 30.0 << 0.0 << 0.0 << 0;
        QTest::newRow("pan tilted") << kCentre.lng + 0.002 << 18.0 << 30.0 << 45.0 << 0.0 << 0;
        QTest::newRow("pan far away") << kCentre.lng + 0.05 << 18.0 << 30.0 << 0.0 << 0.0 << 0;
        QTest::newRow("zoom in") << kCentre.lng << 18.6 << 30.0 << 0.0 << 0.0 << 0;
        QTest::newRow("zoom out tilted") << kCentre.lng << 17.4 << 30.0 << 45.0 << 0.0 << 0;
        // Left while its cells were partly composed, or while its picture was being scaled.
        QTest::newRow("zoom in and back") << kCentre.lng << 18.0 << 30.0 << 0.0 << 18.6 << 4;
        QTest::newRow("zoom in and straight back") << kCentre.lng << 18.0 << 30.0 << 0.0 << 18.6 << 1;
        QTest::newRow("zoom out and back tilted") << kCentre.lng << 18.0 << 30.0 << 45.0 << 17.4 << 5;
        QTest::newRow("zoom in twice") << kCentre.lng << 19.6 << 30.0 << 0.0 << 18.6 << 4;
        // Panned while a group of cells is drawn in pieces.
        QTest::newRow("zoom in, then pan tilted") << kCentre.lng + 0.0004 << 18.6 << 30.0 << 45.0 << 18.6 << 12;
        QTest::newRow("rotate tilted") << kCentre.lng << 18.0 << 95.0 << 45.0 << 0.0 << 0;
    }

    void framesEndOnTheFreshPicture()
    {
        QFETCH(double, lng);
        QFETCH(double, zoom);
        QFETCH(double, bearing);
        QFETCH(double, pitch);
        QFETCH(double, via);
        QFETCH(int, viaFrames);
        testsupport::TileStub stub;
        QTemporaryDir cache;
        ManualClock clock;
        QNetworkAccessManager network;
        MapServices services(clock, network, cache.path(), stub.urlTemplate());
        MapView map;
        map.setSize(kSize);
        map.setServices(&services);
        // Each look at the work clock costs 10 ms: frames stop after a shape or a band of rows, so
        // groups of cells and new zooms' pictures are made in pieces.
        double workMs = 0;
        map.setWorkClock([&workMs] { return workMs += 10; });
        addLines(map);
        map.setView({kCentre, 18.0, 30.0, pitch});
        QVERIFY(loadAll(map));
        frame(map, MapView::Compose::Complete);

        if (via > 0) {
            map.setView({kCentre, via, bearing, pitch});
            for (int i = 0; i < viaFrames; ++i)
                frame(map, MapView::Compose::Incremental);
        }
        // The new view's tiles arrive after its first frame, while the cells are composed.
        map.setView({geo::LngLat{lng, kCentre.lat}, zoom, bearing, pitch});
        frame(map, MapView::Compose::Incremental);
        QVERIFY(loadAll(map));
        QImage last;
        for (int i = 0; i < 200 && (i == 0 || map.isComposing()); ++i)
            last = frame(map, MapView::Compose::Incremental);
        QVERIFY(!map.isComposing());

        MapView fresh;
        fresh.setSize(kSize);
        fresh.setServices(&services);
        addLines(fresh);
        const ViewState v = map.view();
        fresh.setView({v.center, v.zoom, v.bearing, v.pitch});
        QVERIFY(loadAll(fresh));
        QCOMPARE(last, frame(fresh, MapView::Compose::Complete));
    }

    // The map asks for the frames that finish the tiles through its clock.
    void moreFramesOnTheClock()
    {
        ManualClock clock;
        QNetworkAccessManager network;
        MapServices services(clock, network, {}, {});
        QQuickWindow window;
        window.resize(kSize);
        auto *map = new MapView(window.contentItem());
        map->setSize(kSize);
        map->setServices(&services);
        window.show();
        addLines(*map);
        window.grabWindow();
        map->setView({{}, 19.0, 0.0, 45.0}); // every cell is composed again
        window.grabWindow();
        QVERIFY(map->isComposing());
        for (int i = 0; i < 100 && map->isComposing(); ++i) {
            clock.advance(16);
            window.grabWindow();
        }
        QVERIFY(!map->isComposing());
    }

    // A line that moves leaves its old place and shows at the new one, in kept cells too; a line
    // restyled shows its new colour.
    void movedLineIsDrawnAgain()
    {
        MapView map;
        map.setSize(kSize);
        VectorLayer *layer = map.createLayer(QStringLiteral("l"));
        LineStyle style;
        style.over = {QColor(255, 0, 0), 8, {}};
        const auto across = [](double dLng) {
            return QList<geo::LngLat>{{kCentre.lng + dLng, kCentre.lat - 0.001}, {kCentre.lng + dLng, kCentre.lat + 0.001}};
        };
        auto *line = new MapLine(QStringLiteral("line"), across(0), style);
        layer->add(line);
        const auto redAt = [&map](const QImage &image, double dLng) {
            const QPointF p = map.toScreen(QPointF(kCentre.lng + dLng, kCentre.lat));
            return image.pixelColor(p.toPoint()) == QColor(255, 0, 0);
        };
        QVERIFY(redAt(frame(map, MapView::Compose::Incremental), 0));
        line->setPath(across(0.0004));
        QImage image = frame(map, MapView::Compose::Incremental);
        QVERIFY(!redAt(image, 0));
        QVERIFY(redAt(image, 0.0004));
        map.setCenter({kCentre.lng + 0.0015, kCentre.lat}); // moves the mosaic by cells
        for (int i = 0; i < 100 && (i == 0 || map.isComposing()); ++i)
            image = frame(map, MapView::Compose::Incremental);
        QVERIFY(redAt(image, 0.0004));
        line->setPath(across(0.0008));
        image = frame(map, MapView::Compose::Incremental);
        QVERIFY(!redAt(image, 0.0004));
        QVERIFY(redAt(image, 0.0008));
        line->restyle({{QStringLiteral("color"), QStringLiteral("#0000ff")}}); // a new style is stroked anew
        image = frame(map, MapView::Compose::Incremental);
        const QPointF p = map.toScreen(QPointF(kCentre.lng + 0.0008, kCentre.lat));
        QCOMPARE(image.pixelColor(p.toPoint()), QColor(0, 0, 255));
    }
};

QTEST_MAIN(TstMosaic)
#include "tst_mosaic.moc"
