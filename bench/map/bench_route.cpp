// Route editor benchmark: 200 waypoints with their labelled legs on a 1280 x 900 map. Prints the
// median frame time (process CPU time) while one waypoint is dragged, as a ratio to the same view
// without the route, and the time to redraw all legs when the waypoint is let go.

#include "MapBench.h"
#include "app/ManualClock.h"
#include "geo/Sphere.h"
#include "map/MapMarker.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/NamedObjectRegistry.h"
#include "map/RouteEditor.h"
#include "map/TileMosaic.h"
#include "map/TileSource.h"
#include "map/TileStub.h"
#include "map/VectorLayer.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QPainter>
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
constexpr int kWaypoints = 200;

// Median CPU milliseconds of frames, each drawn after step(i) (not timed) changed something.
// slowest: the slowest of them.
double medianFrame(MapView &map, int frames, const std::function<void(int)> &step, QImage *last = nullptr,
                   double *slowest = nullptr)
{
    QImage frame(1280, 900, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        step(i);
        const double start = cpuMs();
        QPainter painter(&frame);
        map.render(painter, MapCamera(map.view()));
        painter.end();
        times.push_back(cpuMs() - start);
    }
    if (last)
        *last = frame;
    std::sort(times.begin(), times.end());
    if (slowest)
        *slowest = times.back();
    return times[times.size() / 2];
}

// A route snaking over the view: rows of waypoints about 60 m apart.
QPointF waypointAt(int i)
{
    const int row = i / 20, col = row % 2 ? 19 - i % 20 : i % 20;
    const geo::LngLat west = geo::destination(kCentre, 0.6, 270);
    const geo::LngLat rowStart = geo::destination(west, 0.05 + row * 0.06, 180);
    const geo::LngLat p = geo::destination(geo::destination(rowStart, col * 0.06, 90), 0.01 * (i % 3), 0);
    return {p.lng, p.lat};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--snapshot"));
    const QString snapshotDir = at > 0 ? args.value(at + 1) : QString();
    const int framesAt = args.indexOf(QStringLiteral("--frames"));
    const int frames = framesAt > 0 ? std::max(1, args.value(framesAt + 1).toInt()) : 60;

    testsupport::TileStub stub;
    QTemporaryDir cache;
    ManualClock clock; // the editor's flashing and stamps; nothing here waits on it
    QNetworkAccessManager network;
    MapServices services(clock, network, cache.path(), stub.urlTemplate());
    MapView map;
    map.setSize(QSizeF(1280, 900));
    map.setServices(&services);
    NamedObjectRegistry registry;
    map.setRegistry(&registry);
    map.setView({kCentre, 16.5, 30.0, 0.0});
    loadAll(map);

    RouteEditor editor(clock, nullptr);
    editor.init(&map);
    editor.start();
    for (int i = 0; i < kWaypoints; ++i)
        editor.addWaypoint(waypointAt(i));
    clock.advance(1000); // the take-off point's flashing is over

    // The waypoint in the middle moves a few pixels at each frame, as under the mouse.
    MapMarker *dragged = editor.markers()[kWaypoints / 2];
    const geo::LngLat from = dragged->position();
    const auto drag = [&](int i) {
        dragged->setPosition(geo::destination(from, 0.002 * i, 45));
        QCoreApplication::processEvents();
    };
    const auto idle = [](int) { QCoreApplication::processEvents(); };

    editor.layer()->setVisible(false);
    const double without = medianFrame(map, frames, idle);
    editor.layer()->setVisible(true);
    medianFrame(map, 1, idle); // the route as shown before the drag starts: its legs are stroked once
    QImage picture;
    double slowestDrag = 0;
    const double dragging = medianFrame(map, frames, drag, &picture, &slowestDrag);

    // Letting go: the editor redraws every leg, then the next frame draws them.
    std::vector<double> releases, firstFrames;
    QImage frame(1280, 900, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < std::max(5, frames / 6); ++i) {
        drag(i);
        const double start = cpuMs();
        emit dragged->dragEnded(dragged->positionPoint());
        const double redrawn = cpuMs();
        QPainter painter(&frame);
        map.render(painter, MapCamera(map.view()));
        painter.end();
        releases.push_back(redrawn - start);
        firstFrames.push_back(cpuMs() - redrawn);
        map.closeInfoWindow();
    }
    std::sort(releases.begin(), releases.end());
    std::sort(firstFrames.begin(), firstFrames.end());
    const double release = releases[releases.size() / 2];
    const double firstFrame = firstFrames[firstFrames.size() / 2];

    std::printf("route benchmark, 1280 x 900, %d waypoints, %lld legs with labels\n", kWaypoints,
                static_cast<long long>(editor.legs().size()));
    std::printf("  drag one waypoint: without the route %.2f ms, dragging %.2f ms, ratio %.2f (target <= 1.5)\n",
                without, dragging, dragging / without);
    std::printf("  drag slowest frame %.2f ms (target < 33)\n", slowestDrag);
    std::printf("  release: redraw of all %lld labelled legs %.2f ms, then the first frame %.2f ms, together %.2f ms "
                "(target < 33 ms)\n",
                static_cast<long long>(editor.legs().size()), release, firstFrame, release + firstFrame);
    if (!snapshotDir.isEmpty())
        picture.save(snapshotDir + QStringLiteral("/route-drag.png"));
    return 0;
}
