#pragma once

// A map in an offscreen window, on a manual clock, published in its own registry.

#include "app/ManualClock.h"
#include "map/MapView.h"
#include "map/NamedObjectRegistry.h"

#include <QQuickWindow>

namespace testsupport {

struct MapWindow {
    pelmora::ManualClock clock;
    pelmora::NamedObjectRegistry registry;
    QQuickWindow window;
    pelmora::MapView *map = new pelmora::MapView(window.contentItem());

    explicit MapWindow(QSize size = {400, 300})
    {
        window.resize(size);
        map->setClock(&clock);
        map->setSize(size);
        map->setRegistry(&registry);
        window.show();
        map->loadTiles(); // no tile service: the base layer is loaded at once
    }
};

} // namespace testsupport
