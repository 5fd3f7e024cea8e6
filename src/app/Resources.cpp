/*
 * Finds packaged files in Qt's resource system, with or without a leading slash in the path. Each
 * lookup goes through qrcPath(), whose empty result marks a refused path.
 */
#include "app/Resources.h"

#include <QFile>

namespace pelmora::resources {

namespace {
QString qrcPath(const QString &path)
{
    if (path.isEmpty() || path.contains(QLatin1String("..")))
        return {};
    // Both "audio/a.mp3" and "/audio/a.mp3" become ":/audio/a.mp3".
    return path.startsWith(QLatin1Char('/')) ? QLatin1Char(':') + path : QLatin1String(":/") + path;
}
} // namespace

bool exists(const QString &path)
{
    const QString p = qrcPath(path);
    return !p.isEmpty() && QFile::exists(p);
}

QByteArray read(const QString &path)
{
    QFile f(qrcPath(path));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QUrl url(const QString &path)
{
    if (!exists(path))
        return {};
    QUrl u;
    // Set by parts, so a '#' or '%' in a file name stays in the path and is not parsed.
    u.setScheme(QStringLiteral("qrc"));
    u.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    return u;
}

} // namespace pelmora::resources
