/*
 * Normalises a request target into the one path that routes are matched against.
 */
#include "http/RequestPath.h"

#include <QStringList>

namespace sim {

std::optional<QString> routedPath(QByteArrayView target)
{
    if (const qsizetype query = target.indexOf('?'); query >= 0)
        target = target.first(query);
    QStringList segments;
    for (const QByteArray &raw : target.toByteArray().split('/')) {
        // Must come before decoding, after which an encoded slash looks like a real one.
        if (raw.toLower().contains("%2f"))
            return std::nullopt;
        const QString segment = QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
        if (segment.isEmpty() || segment == QLatin1String("."))
            continue;
        // Compared after decoding: "/a/%2E%2E/b" gives "/b". At the root, ".." does nothing.
        if (segment == QLatin1String("..")) {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    return u'/' + segments.join(u'/');
}

} // namespace sim
