#pragma once
// The main of a Qt Quick test whose QML files reach one C++ test world as a singleton:
//     PELMORA_QUICK_TEST_MAIN(records, recordstest::RecordsWorld, "RecordsTest", "RecordsWorld")
// registers the station's QML types, offers the same world to every test file's engine, and finds
// the module's qmldir in the resources. pelmora_quick_test adds this header to the sources.

#include "shell/DisplayFont.h"
#include "shell/Stores.h"

#include <QJSEngine>
#include <QQuickStyle>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace pelmoratest {

class QuickWorldSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        pelmora::registerQmlTypes();
        pelmora::useDisplayFont(); // text laid out as in the station
        QQuickStyle::setStyle(QStringLiteral("Basic")); // controls drawn and sized as in the station
        QObject *w = world();
        QJSEngine::setObjectOwnership(w, QJSEngine::CppOwnership);
        qmlRegisterSingletonType<QObject>(m_uri, 1, 0, m_name, [w](QQmlEngine *, QJSEngine *) { return w; });
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

protected:
    QuickWorldSetup(const char *uri, const char *name) : m_uri(uri), m_name(name) { }
    virtual QObject *world() = 0;

private:
    const char *m_uri;
    const char *m_name;
};

template <class World> class QuickWorldSetupOf : public QuickWorldSetup {
public:
    QuickWorldSetupOf(const char *uri, const char *name) : QuickWorldSetup(uri, name) { }

protected:
    QObject *world() override { return &m_world; }

private:
    World m_world;
};

} // namespace pelmoratest

#define PELMORA_QUICK_TEST_MAIN(name, World, uri, singleton)                                       \
    namespace {                                                                                    \
    struct Setup : pelmoratest::QuickWorldSetupOf<World> {                                         \
        Setup() : QuickWorldSetupOf<World>(uri, singleton) { }                                     \
    };                                                                                             \
    }                                                                                              \
    QUICK_TEST_MAIN_WITH_SETUP(name, Setup)
