/*
 * Registers the map's C++ classes with QML in one function, which has to run before QML that
 * imports the module is loaded. Three types can be instantiated from QML. The others are
 * uncreatable: QML can name them and use objects it is given, but an attempt to create one fails
 * with the reason passed here.
 */
#include "map/MapTypes.h"

#include "map/DroneFeed.h"
#include "map/DroneLayer.h"
#include "map/MapCircle.h"
#include "map/MapLine.h"
#include "map/MapMarker.h"
#include "map/MapPolygon.h"
#include "map/MapServices.h"
#include "map/MapToolbar.h"
#include "map/MapView.h"
#include "map/NamedObjectRegistry.h"
#include "map/RouteEditor.h"
#include "map/VectorLayer.h"

#include <QQmlEngine>

namespace pelmora {

void registerMapTypes()
{
    const char *uri = "Pelmora";
    qmlRegisterType<MapView>(uri, 1, 0, "MapView");
    qmlRegisterType<DroneLayer>(uri, 1, 0, "DroneLayer");
    // The QML name differs from the class name here, so QML files write MapToolbarActions.
    qmlRegisterType<MapToolbar>(uri, 1, 0, "MapToolbarActions");
    const QString byRoot = QStringLiteral("made by the composition root");
    qmlRegisterUncreatableType<MapServices>(uri, 1, 0, "MapServices", byRoot);
    qmlRegisterUncreatableType<DroneFeed>(uri, 1, 0, "DroneFeed", byRoot);
    qmlRegisterUncreatableType<RouteEditor>(uri, 1, 0, "RouteEditor", byRoot);
    const QString byMap = QStringLiteral("made by the map");
    qmlRegisterUncreatableType<NamedObjectRegistry>(uri, 1, 0, "NamedObjectRegistry", byMap);
    qmlRegisterUncreatableType<VectorLayer>(uri, 1, 0, "VectorLayer", byMap);
    qmlRegisterUncreatableType<Geometry>(uri, 1, 0, "Geometry", byMap);
    qmlRegisterUncreatableType<MapMarker>(uri, 1, 0, "MapMarker", byMap);
    qmlRegisterUncreatableType<MapLine>(uri, 1, 0, "MapLine", byMap);
    qmlRegisterUncreatableType<MapPolygon>(uri, 1, 0, "MapPolygon", byMap);
    qmlRegisterUncreatableType<MapCircle>(uri, 1, 0, "MapCircle", byMap);
}

} // namespace pelmora
