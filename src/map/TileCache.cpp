/*
 * Keeps each tile's bytes in a file of its own. Reading and writing build the file name through
 * the same function, so a tile is found again under the layer and numbers it was stored with.
 */
#include "map/TileCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pelmora {

TileCache::TileCache(QString folder) : m_folder(std::move(folder)) {}

QString TileCache::path(const QString &layer, geo::TileId tile) const
{
    return QStringLiteral("%1/%2/%3/%4/%5").arg(m_folder, layer).arg(tile.z).arg(tile.x).arg(tile.y);
}

std::optional<QByteArray> TileCache::read(const QString &layer, geo::TileId tile) const
{
    if (m_folder.isEmpty())
        return std::nullopt;
    QFile file(path(layer, tile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void TileCache::write(const QString &layer, geo::TileId tile, const QByteArray &bytes) const
{
    if (m_folder.isEmpty())
        return;
    const QString target = path(layer, tile);
    QDir().mkpath(QFileInfo(target).path());
    QSaveFile file(target);
    // Without commit, QSaveFile discards its temporary file, so a short write leaves an earlier
    // tile intact.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

} // namespace pelmora
