#pragma once

#include "app/MainMenu.h"
#include "app/ManualClock.h"
#include "app/RouteTable.h"
#include "app/Router.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "service/SecretStore.h"
#include "service/SessionStore.h"
#include "shell/Stores.h"
#include "shell/WindowOps.h"

#include <QJSEngine>
#include <QObject>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace pelmora::test {

// The ground objects the console's QML uses, built for tests and previews: the real bus, router,
// toasts (on a manual clock), window operations and menu, whose role and link conditions the test
// sets. Test QML reaches them through the "TestWorld" singleton and passes them down as the root
// screen does.
class TestWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool student MEMBER student NOTIFY changed)
    Q_PROPERTY(bool connected MEMBER connected NOTIFY changed)
    Q_PROPERTY(pelmora::UiBus *bus READ busObject CONSTANT)
    Q_PROPERTY(pelmora::Router *router READ routerObject CONSTANT)
    Q_PROPERTY(pelmora::Toasts *toasts READ toastsObject CONSTANT)
    Q_PROPERTY(pelmora::MainMenu *menu READ menuObject CONSTANT)
    Q_PROPERTY(pelmora::WindowOps *windowOps READ windowOpsObject CONSTANT)
    Q_PROPERTY(pelmora::Stores *stores READ storesObject CONSTANT)
    // Every path of the route table, its ":id" filled with 1.
    Q_PROPERTY(QStringList routePaths READ routePaths CONSTANT)
public:
    TestWorld()
        : toasts(clock),
          menu(bus, router, toasts, [this] { return student; }, [this] { return connected; })
    {
        QObject::connect(this, &TestWorld::changed, &menu, &MainMenu::refresh);
        // The ground part of the root screen's set; the data stores stay empty here.
        stores.bus = &bus;
        stores.router = &router;
        stores.toasts = &toasts;
        stores.mainMenu = &menu;
        stores.windowOps = &shell;
        stores.session = &session; // signed out
    }

    void registerWithQml()
    {
        registerQmlTypes();
        expose("TestWorld", this);
    }

    UiBus *busObject() { return &bus; }
    Router *routerObject() { return &router; }
    Toasts *toastsObject() { return &toasts; }
    MainMenu *menuObject() { return &menu; }
    WindowOps *windowOpsObject() { return &shell; }
    Stores *storesObject() { return &stores; }
    static QStringList routePaths()
    {
        QStringList paths;
        for (const Route &route : routeTable())
            paths << QString(route.path).replace(QStringLiteral(":id"), QStringLiteral("1"));
        return paths;
    }

    Q_INVOKABLE void advance(int ms) { clock.advance(ms); }

    bool student = false;
    bool connected = false;
    ManualClock clock;
    UiBus bus;
    Router router;
    Toasts toasts;
    WindowOps shell;
    MainMenu menu;
    QTemporaryDir folder;
    QSettings sessionValues{folder.filePath(QStringLiteral("session.ini")), QSettings::IniFormat};
    FileSecretStore secrets{folder.filePath(QStringLiteral("secrets.json"))};
    SessionStore session{sessionValues, secrets};
    Stores stores;

signals:
    void changed();

private:
    // Every engine (Qt Quick Test makes one per file) gets the same instance.
    static void expose(const char *name, QObject *object)
    {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        qmlRegisterSingletonType<QObject>("Pelmora", 1, 0, name,
                                          [object](QQmlEngine *, QJSEngine *) -> QObject * { return object; });
    }
};

} // namespace pelmora::test
