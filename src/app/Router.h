#pragma once

#include "app/RouteTable.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace pelmora {

// Navigation over the route table with in-memory history. The interface always starts at "/".
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentName READ currentName NOTIFY routeChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY routeChanged)
    Q_PROPERTY(QVariantMap params READ params NOTIFY routeChanged)
    Q_PROPERTY(QString rightPanel READ rightPanel NOTIFY routeChanged)
    Q_PROPERTY(QString rightView READ rightView NOTIFY routeChanged)
    Q_PROPERTY(QString defaultView READ defaultView NOTIFY routeChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY routeChanged)
    // Counts the visits of routes: it grows each time the current path changes (back included), so
    // a screen is built once for each visit of its route.
    Q_PROPERTY(int visit READ visit NOTIFY routeChanged)
public:
    explicit Router(QObject *parent = nullptr);

    QString currentName() const { return m_route ? m_route->name : QString(); }
    QString currentPath() const { return m_path; }
    QVariantMap params() const { return m_params; }
    QString rightPanel() const { return m_route ? m_route->panel : QString(); }
    QString rightView() const { return m_route ? m_route->rightView : QString(); }
    QString defaultView() const { return m_route ? m_route->defaultView : QString(); }
    bool canGoBack() const { return m_history.size() > 1; }
    int visit() const { return m_visit; }

    // Navigates to a full path ("/edu/gcs-planning/12/train"). Unknown paths change nothing.
    Q_INVOKABLE bool navigate(const QString &path);
    // Navigates to a route by name, filling its ":param" segments from params.
    Q_INVOKABLE bool navigateByName(const QString &name, const QVariantMap &params = {});
    Q_INVOKABLE void back();

    // The route-prefix choice: match when the current route name begins with prefix.
    Q_INVOKABLE bool isActivePrefix(const QString &prefix) const;
    Q_INVOKABLE QVariant prefixChoice(const QString &prefix, const QVariant &match, const QVariant &mismatch) const;

    // The qrc URL of a screen component by name, or the placeholder while the screen is not built.
    Q_INVOKABLE QUrl screenUrl(const QString &component) const;
    // The qrc URL of any component of the interface by name, empty when it does not exist.
    Q_INVOKABLE QUrl componentUrl(const QString &component) const;
    // Width and tabs of a section panel, for the tabbed frames.
    Q_INVOKABLE int panelWidth(const QString &panel) const;
    Q_INVOKABLE QVariantList panelTabs(const QString &panel) const;

    // The path of a named route with params filled in, empty when it cannot be built.
    static QString pathFor(const QString &name, const QVariantMap &params);

signals:
    void routeChanged();

private:
    bool go(const QString &path, bool record);

    const Route *m_route = nullptr;
    QString m_path;
    QVariantMap m_params;
    QStringList m_history;
    int m_visit = 0;
};

} // namespace pelmora
