// Qt Quick tests of the map's QML (the tool bar), with the map's types, a registry and a toast log.

#include "map/MapTypes.h"
#include "map/NamedObjectRegistry.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(PelmoraPlugin)

// Stands in for the application's Toasts: remembers the last message.
class ToastLog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lastKind MEMBER m_kind NOTIFY shown)
    Q_PROPERTY(QString lastText MEMBER m_text NOTIFY shown)
public:
    Q_INVOKABLE void error(const QString &text, int = 3000) { show(QStringLiteral("error"), text); }
    Q_INVOKABLE void warning(const QString &text, int = 3000) { show(QStringLiteral("warning"), text); }
    Q_INVOKABLE void success(const QString &text, int = 3000) { show(QStringLiteral("success"), text); }
    Q_INVOKABLE void info(const QString &text, int = 3000) { show(QStringLiteral("info"), text); }
signals:
    void shown();

private:
    void show(const QString &kind, const QString &text)
    {
        m_kind = kind;
        m_text = text;
        emit shown();
    }
    QString m_kind;
    QString m_text;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        pelmora::registerMapTypes();
        for (auto [name, object] : {std::pair<const char *, QObject *>{"Registry", &m_registry}, {"Toasts", &m_toasts}}) {
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
            qmlRegisterSingletonInstance("Pelmora", 1, 0, name, object);
        }
    }
    // The module's qmldir lives in the resources.
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/")); }

private:
    pelmora::NamedObjectRegistry m_registry;
    ToastLog m_toasts;
};

QUICK_TEST_MAIN_WITH_SETUP(map, Setup)

#include "tst_map_qml.moc"
