/*
 * Reads the station's settings once, in the constructor, from an INI file. The members start with
 * their defaults, and a URL replaces its default only after passing isHttpUrl(), so an early
 * return or a rejected URL leaves the default in place.
 */
#include "app/Settings.h"

#include "app/Log.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace pelmora {

namespace {
bool isHttpUrl(const QString &text)
{
    // StrictMode rejects text with characters a URL may not hold, which the default tolerant mode
    // would try to repair.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}
} // namespace

Settings::Settings(const QString &path, QObject *parent)
    : QObject(parent), m_path(path)
{
    // QSettings reports no error for a missing file, so its existence is checked first.
    if (!QFileInfo::exists(m_path)) {
        qCWarning(lcApp).noquote() << "no settings file at" << m_path << "- using the defaults";
        return;
    }
    QSettings file(m_path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        qCWarning(lcApp).noquote() << "settings file" << m_path << "cannot be read - using the defaults";
        return;
    }
    const QString base = file.value(QStringLiteral("service/baseUrl")).toString().trimmed();
    if (isHttpUrl(base))
        m_serviceBaseUrl = base;
    else if (!base.isEmpty())
        qCWarning(lcApp) << "service/baseUrl is not an http(s) URL - using the default";
    m_caCertificate = file.value(QStringLiteral("service/caCertificate")).toString().trimmed();
    // The template's placeholders are not valid URL characters; check it with them filled in.
    const QString tiles = file.value(QStringLiteral("map/tileUrlTemplate")).toString().trimmed();
    // The check runs on a copy, since replace() changes its string; the template that is kept
    // still holds {s}.
    if (isHttpUrl(QString(tiles).replace(QLatin1String("{s}"), QLatin1String("01"))))
        m_tileUrlTemplate = tiles;
    else if (!tiles.isEmpty())
        qCWarning(lcApp) << "map/tileUrlTemplate is not an http(s) URL - using the default";
    m_voiceMuted = file.value(QStringLiteral("voice/muted"), false).toBool();
}

} // namespace pelmora
