#pragma once

#include "app/MainMenu.h"
#include "app/ManualClock.h"
#include "app/Router.h"
#include "app/Toasts.h"
#include "app/UiBus.h"
#include "shell/WindowOps.h"

#include <QJSEngine>
#include <QObject>
#include <QQmlEngine>
#include <memory>

namespace pelmora::test {

// The application singletons the console's QML uses, built for tests and previews: the real bus,
// router, toasts (on a manual clock) and menu, whose role and link conditions the test sets.
class TestWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool student MEMBER student NOTIFY changed)
    Q_PROPERTY(bool connected MEMBER connected NOTIFY changed)
public:
    TestWorld()
        : toasts(clock),
          menu(bus, router, toasts, [this] { return student; }, [this] { return connected; })
    {
        QObject::connect(this, &TestWorld::changed, &menu, &MainMenu::refresh);
    }

    void registerWithQml()
    {
        expose("UiBus", &bus);
        expose("Router", &router);
        expose("Toasts", &toasts);
        expose("MainMenu", &menu);
        expose("Shell", &shell);
        expose("TestWorld", this);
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
