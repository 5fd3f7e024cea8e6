// Map drawing benchmark: 1280 x 900, about 60 tiles in view, bearing 30 and pitch 45, 500
// vector geometries. Prints median frame times (process CPU time, so that other work on a shared machine does not
// count) and their ratio to drawing the tiles alone in
// the same run. With --snapshot DIR it also writes the pictures it measured.

#include "app/ManualClock.h"
#include "map/TileMosaic.h"
#include "map/DroneLayer.h"
#include "map/MapCircle.h"
#include "map/MapLine.h"
#include "map/MapMarker.h"
#include "map/MapPolygon.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/NamedObjectRegistry.h"
#include "map/TileSource.h"
#include "map/VectorLayer.h"
#include "map/TileStub.h"

#include "geo/Sphere.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace pelmora;

namespace {

const geo::LngLat kCentre = MapView::kInitialCenter;

// Loads every tile of the current view from the stub.
void loadAll(MapView &map)
{
    for (int round = 0; round < 50; ++round) {
        map.loadTiles();
        bool fetching = true;
        while (fetching) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            fetching = false;
            for (TileSource *s : map.tileSources())
                fetching = fetching || s->isFetching();
        }
        bool missing = false;
        const auto cov = TileMosaic::coverage(MapCamera(map.view()));
        for (TileSource *s : map.tileSources())
            for (const auto &t : TileMosaic::tilesFor(cov, *s))
                missing = missing || s->image(t).isNull();
        if (!missing)
            return;
    }
}

geo::LngLat around(int i, double metres)
{
    return geo::destination(kCentre, metres / 1000.0 * (0.2 + (i % 10) / 10.0), i * 137.5);
}

void addGeometries(MapView &map)
{
    VectorLayer &markers = *map.createLayer(QStringLiteral("markers"));
    VectorLayer &lines = *map.createLayer(QStringLiteral("lines"));
    VectorLayer &polygons = *map.createLayer(QStringLiteral("polygons"));
    VectorLayer &circles = *map.createLayer(QStringLiteral("circles"));
    for (int i = 0; i < 200; ++i) {
        MarkerStyle style;
        style.size = {18, 18};
        style.text = QString::number(i);
        style.haloColor = Qt::white;
        style.haloWidth = 2;
        markers.add(new MapMarker(QStringLiteral("m%1").arg(i), around(i, 250), style));
    }
    for (int i = 0; i < 100; ++i) {
        LineStyle style;
        style.under = {Qt::white, 5, {}};
        style.over = {QColor(0x1b, 0xbc, 0x9b), 3, {}};
        style.label = QStringLiteral("%1 m").arg(i * 10);
        // Route-like legs of about 40 m.
        const geo::LngLat a = around(i, 300);
        const geo::LngLat b = geo::destination(a, 0.04, i * 53.0);
        lines.add(new MapLine(QStringLiteral("l%1").arg(i), {a, b, geo::destination(b, 0.04, i * 53.0 + 70)}, style));
    }
    for (int i = 0; i < 100; ++i) {
        const geo::LngLat c = around(i, 280);
        polygons.add(new MapPolygon(QStringLiteral("p%1").arg(i), geo::circleRing(c, 30, 6), geo::circleRing(c, 12, 6)));
    }
    for (int i = 0; i < 100; ++i) {
        AreaStyle style;
        style.fill = QColor(255, 80, 80, 40);
        style.stroke = {QColor(255, 80, 80), 2, {4, 3}};
        circles.add(new MapCircle(QStringLiteral("c%1").arg(i), around(i, 260), 20, style));
    }
}

// CPU time of the process in milliseconds: other work on this shared machine does not count.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Median milliseconds (CPU) of frames drawn after step(i) changed something.
// worst: the slowest frame (the mosaic is composed again when the tiles in view change).
double medianFrame(MapView &map, int frames, const std::function<void(int)> &step, bool withLayers, QImage *last,
                   double *worst = nullptr)
{
    QImage frame(1280, 900, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        step(i);
        const double start = cpuMs();
        QPainter painter(&frame);
        map.render(painter, MapCamera(map.view()), withLayers);
        painter.end();
        times.push_back(cpuMs() - start);
    }
    if (last)
        *last = frame;
    std::sort(times.begin(), times.end());
    if (worst)
        *worst = times.back();
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--snapshot"));
    const QString snapshotDir = at > 0 ? args.value(at + 1) : QString();

    testsupport::TileStub stub;
    QTemporaryDir cache;
    ManualClock clock; // nothing here waits on it
    QNetworkAccessManager network;
    // --tiles BASE takes the tiles from another service (for example pelmora-sim's "/maptile/{s}/").
    const int tilesAt = args.indexOf(QStringLiteral("--tiles"));
    MapServices services(clock, network, cache.path(), tilesAt > 0 ? args.value(tilesAt + 1) : stub.urlTemplate());
    MapView map;
    map.setSize(QSizeF(1280, 900));
    map.setServices(&services);
    NamedObjectRegistry registry;
    map.setRegistry(&registry);
    DroneLayer drone;
    drone.setRegistry(&registry);
    drone.init();
    addGeometries(map);

    const auto tilesInView = [&map] {
        const auto cov = TileMosaic::coverage(MapCamera(map.view()));
        return cov.cells.width() * cov.cells.height();
    };
    // Warm the tiles of both views and of the panning range.
    for (double pitch : {0.0, 45.0}) {
        map.setView({kCentre, 18.0, 30.0, pitch});
        loadAll(map);
        map.setView({geo::LngLat{kCentre.lng + 0.004, kCentre.lat}, 18.0, 30.0, pitch});
        loadAll(map);
    }
    drone.update(kCentre.lng, kCentre.lat, 75);
    drone.setHome(kCentre.lng - 0.0008, kCentre.lat - 0.0005);

    const int framesAt = args.indexOf(QStringLiteral("--frames"));
    const int frames = framesAt > 0 ? std::max(1, args.value(framesAt + 1).toInt()) : 60;
    const auto pan = [&map](double pitch) {
        return [&map, pitch](int i) {
            map.setView({geo::LngLat{kCentre.lng + i * 0.00005, kCentre.lat}, 18.0, 30.0, pitch});
        };
    };
    QImage flatPicture, tiltedPicture, tilesOnly;
    map.setView({kCentre, 18.0, 30.0, 45.0});
    const int tiltedTiles = tilesInView();
    const double tiltedTilesOnly = medianFrame(map, frames, pan(45), false, &tilesOnly);
    double tiltedWorst = 0;
    const double tiltedAll = medianFrame(map, frames, pan(45), true, &tiltedPicture, &tiltedWorst);
    const double flatTilesOnly = medianFrame(map, frames, pan(0), false, nullptr);
    const double flatAll = medianFrame(map, frames, pan(0), true, &flatPicture);
    map.setView({kCentre, 18.0, 30.0, 45.0});
    const double droneMoving = medianFrame(
        map, frames,
        [&drone](int i) { drone.update(kCentre.lng + i * 0.000004, kCentre.lat + i * 0.000002, 75 + i); }, true,
        nullptr);

    std::printf("map benchmark, 1280 x 900, 500 geometries, %d tiles in view tilted (mosaic cells)\n", tiltedTiles);
    std::printf("  pitch 45, bearing 30, panning: tiles alone %.2f ms, everything %.2f ms, ratio %.2f (target <= 1.5; "
                "frame target < 33 ms)\n",
                tiltedTilesOnly, tiltedAll, tiltedAll / tiltedTilesOnly);
    std::printf("  pitch 45 panning, slowest frame (tiles in view changed, mosaic composed again): %.2f ms\n",
                tiltedWorst);
    std::printf("  pitch 0, bearing 30, panning:  tiles alone %.2f ms, everything %.2f ms, ratio %.2f (frame target < "
                "16 ms)\n",
                flatTilesOnly, flatAll, flatAll / flatTilesOnly);
    std::printf("  drone marker moved at every frame (50 Hz telemetry), pitch 45: %.2f ms, ratio to tiles alone %.2f\n",
                droneMoving, droneMoving / tiltedTilesOnly);

    // Each kind of geometry alone, over the tiles.
    for (VectorLayer *only : map.layers()) {
        for (VectorLayer *l : map.layers())
            l->setVisible(l == only || l->name() == QLatin1String("realtimeDroneLayer"));
        const double t = medianFrame(map, frames, pan(45), true, nullptr);
        std::printf("  pitch 45 with only \"%s\": %.2f ms\n", qPrintable(only->name()), t);
    }
    for (VectorLayer *l : map.layers())
        l->setVisible(true);

    if (!snapshotDir.isEmpty()) {
        tiltedPicture.save(snapshotDir + QStringLiteral("/map-tilted.png"));
        flatPicture.save(snapshotDir + QStringLiteral("/map-flat.png"));
        tilesOnly.save(snapshotDir + QStringLiteral("/map-tiles-only.png"));
        // The item in a window, as the scene graph shows it: the drone (yaw 90) and home, the
        // map zoomed in, turned to bearing 30 and tilted, then seen from straight above.
        for (VectorLayer *l : map.layers())
            l->setVisible(l->name() == QLatin1String("realtimeDroneLayer") || l->name() == QLatin1String("circles"));
        QQuickWindow window;
        window.resize(1280, 900);
        map.setParentItem(window.contentItem());
        window.show();
        drone.update(kCentre.lng, kCentre.lat, 90);
        drone.setHome(kCentre.lng - 0.0003, kCentre.lat - 0.0002);
        const auto shoot = [&](const ViewTarget &view, const QString &name) {
            map.setView(view);
            loadAll(map);
            map.update();
            QCoreApplication::processEvents();
            window.grabWindow().save(snapshotDir + name);
        };
        shoot({kCentre, 19.5, 30.0, 45.0}, QStringLiteral("/window-tilted.png"));
        shoot({kCentre, 19.5, 30.0, 0.0}, QStringLiteral("/window-rotated.png"));
        shoot({kCentre, 17.0, -60.0, 86.0}, QStringLiteral("/window-steepest.png"));
        map.setParentItem(nullptr);
    }
    return 0;
}
