#pragma once

// A map in an offscreen window, on a manual clock, published in its own registry. Without a
// tile service (the default) nothing is fetched and nothing is kept on disk.

#include "app/ManualClock.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "map/NamedObjectRegistry.h"

#include <QNetworkAccessManager>
#include <QQuickWindow>

namespace testsupport {

struct MapWindow {
    pelmora::ManualClock clock;
    QNetworkAccessManager network;
    pelmora::MapServices services;
    pelmora::NamedObjectRegistry registry;
    QQuickWindow window;
    pelmora::MapView *map = new pelmora::MapView(window.contentItem());

    explicit MapWindow(QSize size = {400, 300}, const QString &cacheFolder = {}, const QString &tiles = {})
        : services(clock, network, cacheFolder, tiles)
    {
        window.resize(size);
        map->setServices(&services);
        map->setSize(size);
        map->setRegistry(&registry);
        window.show();
        map->loadTiles(); // without a tile service the base layer is loaded at once
    }
};

} // namespace testsupport
