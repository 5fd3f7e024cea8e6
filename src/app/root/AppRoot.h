#pragma once

#include <QObject>
#include <QQmlApplicationEngine>
#include <QStringList>
#include <memory>

namespace pelmora {

class Clock;
class Settings;
class WindowOps;
class UiBus;
class Router;
class SharedValues;
class Toasts;
class MainMenu;

// Composition root: builds the application-wide single instances in start-up order, owns them,
// wires them, and hands them to QML. Nothing else creates single instances.
class AppRoot : public QObject {
    Q_OBJECT
public:
    // settingsPath empty: the user's configuration file.
    explicit AppRoot(const QString &settingsPath = {}, QObject *parent = nullptr);
    ~AppRoot() override;

    // Loads the interface into the one window. False (with a reason) when the window cannot be made.
    bool start(QString *error);

    // Names of the single instances in the order they were created.
    QStringList creationOrder() const { return m_creationOrder; }

    QQmlApplicationEngine &engine() { return *m_engine; }
    Clock &clock() { return *m_clock; }
    Router &router() { return *m_router; }
    UiBus &bus() { return *m_bus; }

private:
    void created(const char *name) { m_creationOrder << QString::fromLatin1(name); }
    void registerWithQml();

    QStringList m_creationOrder;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<WindowOps> m_windowOps;
    std::unique_ptr<UiBus> m_bus;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<SharedValues> m_sharedValues;
    std::unique_ptr<Toasts> m_toasts;
    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace pelmora
