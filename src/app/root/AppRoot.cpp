#include "app/root/AppRoot.h"

#include "app/MainMenu.h"
#include "app/QtClock.h"
#include "app/Router.h"
#include "app/Settings.h"
#include "app/SharedValues.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "shell/WindowOps.h"

#include <QJSEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace pelmora {

AppRoot::AppRoot(const QString &settingsPath, QObject *parent) : QObject(parent)
{
    m_clock = std::make_unique<QtClock>();
    m_settings = std::make_unique<Settings>(settingsPath);
    m_windowOps = std::make_unique<WindowOps>();
    m_toasts = std::make_unique<Toasts>(*m_clock);
    m_sharedValues = std::make_unique<SharedValues>();

    // The application-wide single instances, in start-up order.
    created("registry");
    created("voice");
    created("session");
    m_bus = std::make_unique<UiBus>();
    created("bus");
    created("rest");
    created("droneLink");
    created("fieldLayer");

    m_router = std::make_unique<Router>();
    m_mainMenu = std::make_unique<MainMenu>(
        *m_bus, *m_router, *m_toasts, [] { return false; }, [] { return false; });
}

AppRoot::~AppRoot()
{
    // The interface goes first: its bindings refer to the stores.
    m_engine.reset();
}

template <typename T> static void exposeSingleton(const char *name, T *object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    qmlRegisterSingletonInstance("Pelmora", 1, 0, name, object);
}

void AppRoot::registerWithQml()
{
    exposeSingleton("Shell", m_windowOps.get());
    exposeSingleton("Settings", m_settings.get());
    exposeSingleton("UiBus", m_bus.get());
    exposeSingleton("Router", m_router.get());
    exposeSingleton("SharedValues", m_sharedValues.get());
    exposeSingleton("Toasts", m_toasts.get());
    exposeSingleton("MainMenu", m_mainMenu.get());
}

bool AppRoot::start(QString *error)
{
    registerWithQml();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->load(QUrl(QStringLiteral("qrc:/Pelmora/Main.qml")));
    auto *window = m_engine->rootObjects().isEmpty() ? nullptr
                                                      : qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (!window) {
        *error = QStringLiteral("the main window could not be created");
        return false;
    }
    m_windowOps->attach(window);
    window->showMaximized();
    return true;
}

} // namespace pelmora
