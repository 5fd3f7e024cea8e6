#include "app/root/AppRoot.h"

#include "app/QtClock.h"
#include "shell/WindowOps.h"

#include <QQmlContext>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

namespace pelmora {

AppRoot::AppRoot(QObject *parent)
    : QObject(parent), m_clock(std::make_unique<QtClock>()), m_windowOps(std::make_unique<WindowOps>())
{
}

AppRoot::~AppRoot() = default;

bool AppRoot::start(QString *error)
{
    m_engine.load(QUrl(QStringLiteral("qrc:/Pelmora/Main.qml")));
    auto *window = m_engine.rootObjects().isEmpty() ? nullptr
                                                     : qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    if (!window) {
        *error = QStringLiteral("the main window could not be created");
        return false;
    }
    m_windowOps->attach(window);
    return true;
}

} // namespace pelmora
