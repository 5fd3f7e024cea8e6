/*
 * Joins the link address as plain text and then parses it strictly.
 */
#include "link/LinkAddress.h"


namespace pelmora {

namespace {

QString queryValue(const QString &value)
{
    // Encode everything outside the unreserved set, including "&", "=", "+", "#" and "%".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QUrl linkAddress(const QString &serviceBaseUrl, const QString &droneSn, const QString &token)
{
    QString base = serviceBaseUrl;
    // Just the first four letters are replaced, so the "s" of "https" survives and gives "wss"; a
    // base with another scheme passes through as it is.
    if (base.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        base = QLatin1String("ws") + base.mid(4);
    const QString text = base + QLatin1String("/data/ws?droneSn=") + queryValue(droneSn) + QLatin1String("&token=")
        + queryValue(token);
    return QUrl(text, QUrl::StrictMode);
}

} // namespace pelmora
