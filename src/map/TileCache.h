#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "geo/TileMath.h"

namespace pelmora {

// Tiles kept on disk as fetched, so areas seen before show without a network.
// Files live at <folder>/<layer>/<z>/<x>/<y>; the layer key is chosen by the caller.
// An empty folder disables the cache.
class TileCache {
public:
    explicit TileCache(QString folder = {});

    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }

    std::optional<QByteArray> read(const QString &layer, geo::TileId tile) const;
    // Writes atomically; a failure only costs a later download.
    void write(const QString &layer, geo::TileId tile, const QByteArray &bytes) const;

private:
    QString path(const QString &layer, geo::TileId tile) const;
    QString m_folder;
};

} // namespace pelmora
