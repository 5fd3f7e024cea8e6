// Map drawing benchmark: 1280 x 900, about 60 tiles in view, bearing 30, 500 vector geometries and
// a moving drone. Panning, zooming and rotating at pitch 0 and 45, it prints the median and the
// slowest frame (process CPU time, so that other work on a shared machine does not count) and the
// ratio of the median to drawing the tiles alone in the same run. With --snapshot DIR it also
// writes finished pictures of the views it measured.

#include "MapBench.h"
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
using mapbench::cpuMs;
using mapbench::loadAll;

namespace {

const geo::LngLat kCentre = MapView::kInitialCenter;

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

struct Series {
    double median = 0;
    double slowest = 0;
};

// CPU milliseconds of frames drawn as the map draws them (tile cells composed within a frame's
// budget), each after step(i) changed something. The series starts from a finished picture.
Series frames(MapView &map, int count, const std::function<void(int)> &step, bool withLayers)
{
    QImage frame(1280, 900, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](MapView::Compose compose) {
        QPainter painter(&frame);
        map.render(painter, MapCamera(map.view()), withLayers, compose);
    };
    step(0);
    draw(MapView::Compose::Complete);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        step(i);
        const double start = cpuMs();
        draw(MapView::Compose::Incremental);
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// The finished picture of the current view.
QImage picture(MapView &map, bool withLayers)
{
    QImage image(1280, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    map.render(painter, MapCamera(map.view()), withLayers, MapView::Compose::Complete);
    return image;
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
    drone.setHome(kCentre.lng - 0.0008, kCentre.lat - 0.0005);

    const auto tilesInView = [&map] {
        const auto cov = TileMosaic::coverage(MapCamera(map.view()));
        return cov.cells.width() * cov.cells.height();
    };
    const int framesAt = args.indexOf(QStringLiteral("--frames"));
    const int count = framesAt > 0 ? std::max(2, args.value(framesAt + 1).toInt()) : 60;

    // Each motion moves the view a little at every frame; the drone moves too (50 Hz telemetry).
    struct Motion {
        const char *name;
        std::function<ViewTarget(int, double)> view; // frame, pitch
    };
    const QList<Motion> motions{
        {"pan", [](int i, double pitch) -> ViewTarget {
             return {geo::LngLat{kCentre.lng + i * 0.00005, kCentre.lat}, 18.0, 30.0, pitch};
         }},
        {"zoom", [count](int i, double pitch) -> ViewTarget {
             return {kCentre, 17.4 + 1.2 * i / count, 30.0, pitch}; // through two changes of tile zoom
         }},
        {"rotate", [](int i, double pitch) -> ViewTarget { return {kCentre, 18.0, 30.0 + 3.0 * i, pitch}; }},
    };
    const auto stepOf = [&](const Motion &motion, double pitch) {
        return [&, pitch](int i) {
            map.setView(motion.view(i, pitch));
            drone.update(kCentre.lng + i * 0.000004, kCentre.lat + i * 0.000002, 75 + i);
        };
    };

    map.setView({kCentre, 18.0, 30.0, 45.0});
    std::printf("map benchmark, 1280 x 900, 500 geometries, %d tiles in view tilted (mosaic cells), the drone "
                "moving at every frame\n",
                tilesInView());
    QImage flatPicture, tiltedPicture, tilesOnly;
    for (double pitch : {0.0, 45.0}) {
        for (const Motion &motion : motions) {
            const auto step = stepOf(motion, pitch);
            for (int i = 0; i < count; ++i) { // every tile of the motion in memory
                step(i);
                loadAll(map);
            }
            const Series tiles = frames(map, count, step, false);
            const Series all = frames(map, count, step, true);
            const QString name = QStringLiteral("%1 pitch%2").arg(QLatin1String(motion.name)).arg(pitch);
            std::printf("  %-16s tiles alone %6.2f ms (slowest %6.2f), everything %6.2f ms\n", qPrintable(name),
                        tiles.median, tiles.slowest, all.median);
            std::printf("  %s slowest %.2f ms (target < 33)\n", qPrintable(name), all.slowest);
            std::printf("  %s ratio %.2f (target <= 1.5)\n", qPrintable(name), all.median / tiles.median);
            if (motion.name == std::string("pan")) {
                drone.update(kCentre.lng, kCentre.lat, 75); // where the pictures have always had it
                (pitch > 0 ? tiltedPicture : flatPicture) = picture(map, true);
                if (pitch > 0)
                    tilesOnly = picture(map, false);
            }
        }
    }

    // Each kind of geometry alone, over the tiles.
    for (double pitch : {0.0, 45.0}) {
        const auto step = stepOf(motions.first(), pitch);
        for (VectorLayer *only : map.layers()) {
            for (VectorLayer *l : map.layers())
                l->setVisible(l == only || l->name() == QLatin1String("realtimeDroneLayer"));
            std::printf("  pan pitch%g with only \"%s\": %.2f ms\n", pitch, qPrintable(only->name()),
                        frames(map, count, step, true).median);
        }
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
            QImage shot = window.grabWindow();
            for (int i = 0; i < 100 && map.isComposing(); ++i) { // the frames that finish the tiles
                clock.advance(16);
                shot = window.grabWindow();
            }
            shot.save(snapshotDir + name);
        };
        shoot({kCentre, 19.5, 30.0, 45.0}, QStringLiteral("/window-tilted.png"));
        shoot({kCentre, 19.5, 30.0, 0.0}, QStringLiteral("/window-rotated.png"));
        shoot({kCentre, 17.0, -60.0, 86.0}, QStringLiteral("/window-steepest.png"));
        map.setParentItem(nullptr);
    }
    return 0;
}
