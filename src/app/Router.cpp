/*
 * Turns paths and route names into the current route, whose name, panel and screens QML reads as
 * properties. Both navigate calls and back() end in go(), the one place that changes the route,
 * path, parameters and visit count, and it announces them together with routeChanged(). A name is
 * first made into a path by pathFor(), which percent-encodes the values that match() later
 * decodes.
 */
#include "app/Router.h"

#include "app/Log.h"

#include <QFile>

namespace pelmora {

namespace {
QStringList segments(const QString &path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// Matches a concrete path against a route pattern, collecting ":param" values.
bool match(const QString &pattern, const QString &path, QVariantMap *params)
{
    const QStringList want = segments(pattern);
    const QStringList have = segments(path);
    // Equal lengths are required, so the pattern "/edu" does not take deeper paths such as
    // "/edu/gcs-planning".
    if (want.size() != have.size())
        return false;
    // Collected apart from params, so a failed match leaves the caller's map alone.
    QVariantMap found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char(':')))
            found.insert(want[i].mid(1), QUrl::fromPercentEncoding(have[i].toUtf8()));
        else if (want[i] != have[i])
            return false;
    }
    *params = found;
    return true;
}
} // namespace

// The start page becomes the first history entry and visit 1.
Router::Router(QObject *parent) : QObject(parent) { go(QStringLiteral("/"), true); }

bool Router::navigate(const QString &path) { return go(path, true); }

bool Router::navigateByName(const QString &name, const QVariantMap &params)
{
    const QString path = pathFor(name, params);
    if (path.isEmpty()) {
        qCWarning(lcApp) << "no route named" << name << "with params" << params.keys();
        return false;
    }
    return go(path, true);
}

void Router::back()
{
    // The last entry is the current page, so going back needs two.
    if (m_history.size() < 2)
        return;
    m_history.removeLast();
    // Not recorded, since the target is already the last entry: "/", "/edu" becomes just "/".
    go(m_history.last(), false);
}

bool Router::go(const QString &path, bool record)
{
    for (const Route &route : routeTable()) {
        QVariantMap params;
        if (!match(route.path, path, &params))
            continue;
        m_route = &route;
        // Rebuilt from the segments, so "/edu/" and "/edu" are one path and going there again is
        // not a new visit.
        const QString full = QLatin1Char('/') + segments(path).join(QLatin1Char('/'));
        if (full != m_path)
            ++m_visit;
        m_path = full;
        m_params = params;
        if (record && (m_history.isEmpty() || m_history.last() != m_path))
            m_history.append(m_path);
        Q_EMIT routeChanged();
        return true;
    }
    qCWarning(lcApp) << "no route for path" << path;
    return false;
}

QString Router::pathFor(const QString &name, const QVariantMap &params)
{
    if (name.isEmpty())
        return {};
    for (const Route &route : routeTable()) {
        if (route.name != name)
            continue;
        QStringList out;
        for (const QString &seg : segments(route.path)) {
            if (!seg.startsWith(QLatin1Char(':'))) {
                out << seg;
                continue;
            }
            // An empty value would drop a segment, and the path would no longer fit its own route,
            // so none is built.
            const QString value = params.value(seg.mid(1)).toString();
            if (value.isEmpty())
                return {};
            // A value "a/b" becomes "a%2Fb", which stays one segment when the path is split.
            out << QString::fromLatin1(QUrl::toPercentEncoding(value));
        }
        return QLatin1Char('/') + out.join(QLatin1Char('/'));
    }
    return {};
}

bool Router::isActivePrefix(const QString &prefix) const
{
    // Every string starts with the empty string, so an empty prefix is ruled out first.
    return !prefix.isEmpty() && currentName().startsWith(prefix);
}

QVariant Router::prefixChoice(const QString &prefix, const QVariant &match, const QVariant &mismatch) const
{
    return isActivePrefix(prefix) ? match : mismatch;
}

QUrl Router::componentUrl(const QString &component) const
{
    const QString file = QStringLiteral("/Pelmora/%1.qml").arg(component);
    if (component.isEmpty() || !QFile::exists(QLatin1Char(':') + file))
        return {};
    return QUrl(QStringLiteral("qrc:") + file);
}

QUrl Router::screenUrl(const QString &component) const
{
    if (component.isEmpty())
        return {};
    const QUrl url = componentUrl(component);
    return url.isEmpty() ? QUrl(QStringLiteral("qrc:/Pelmora/ScreenPlaceholder.qml")) : url;
}

int Router::panelWidth(const QString &panel) const
{
    for (const SectionPanel &p : sectionPanels())
        if (p.name == panel)
            return p.width;
    return 0;
}

QVariantList Router::panelTabs(const QString &panel) const
{
    QVariantList out;
    for (const SectionPanel &p : sectionPanels()) {
        if (p.name != panel)
            continue;
        for (const PanelTab &t : p.tabs)
            out.append(QVariantMap{{"label", t.label}, {"icon", t.icon}, {"route", t.route}, {"prefix", t.prefix}});
    }
    return out;
}

} // namespace pelmora
