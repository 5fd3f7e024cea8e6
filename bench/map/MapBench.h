#pragma once

// What the map benchmarks share: loading a view's tiles from the stub, and the process's CPU time.

#include "map/MapCamera.h"
#include "map/MapView.h"
#include "map/TileMosaic.h"
#include "map/TileSource.h"

#include <QCoreApplication>
#include <ctime>

namespace mapbench {

using namespace pelmora;

// Loads every tile of the current view from the stub.
inline void loadAll(MapView &map)
{
    const auto fetching = [&map] {
        for (TileSource *s : map.tileSources())
            if (s->isFetching())
                return true;
        return false;
    };
    for (int round = 0; round < 50; ++round) {
        map.loadTiles();
        while (fetching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        bool missing = false;
        const auto cov = TileMosaic::coverage(MapCamera(map.view()));
        for (TileSource *s : map.tileSources())
            for (const auto &t : TileMosaic::tilesFor(cov, *s))
                missing = missing || s->image(t).isNull();
        if (!missing)
            return;
    }
}

// CPU time of the process in milliseconds: other work on this shared machine does not count.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

} // namespace mapbench
