// Qt Quick tests of the map's QML (the map area and the tool bar) in a small world of their own:
// a registry, a drone feed and the map's services on a manual clock, offered to QML as "World".

#include "app/ManualClock.h"
#include "map/DroneFeed.h"
#include "map/MapServices.h"
#include "map/MapTypes.h"
#include "map/NamedObjectRegistry.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

class World : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::NamedObjectRegistry *registry READ registry CONSTANT)
    Q_PROPERTY(pelmora::DroneFeed *drone READ drone CONSTANT)
    Q_PROPERTY(pelmora::MapServices *mapServices READ mapServices CONSTANT)
public:
    pelmora::NamedObjectRegistry *registry() { return &m_registry; }
    pelmora::DroneFeed *drone() { return &m_drone; }
    pelmora::MapServices *mapServices() { return &m_services; }
    // Moves virtual time on.
    Q_INVOKABLE void advance(int ms) { m_clock.advance(ms); }

private:
    pelmora::ManualClock m_clock;
    QNetworkAccessManager m_network;
    pelmora::MapServices m_services{m_clock, m_network, {}, {}}; // no tile service, no disk cache
    pelmora::NamedObjectRegistry m_registry;
    pelmora::DroneFeed m_drone;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        pelmora::registerMapTypes();
        QJSEngine::setObjectOwnership(&m_world, QJSEngine::CppOwnership);
        qmlRegisterSingletonInstance("MapTest", 1, 0, "World", &m_world);
    }
    // The module's qmldir lives in the resources.
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    World m_world;
};

QUICK_TEST_MAIN_WITH_SETUP(map, Setup)

#include "tst_map_qml.moc"
