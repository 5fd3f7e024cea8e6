#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <unordered_map>

#include "app/Clock.h"
#include "geo/TileMath.h"
#include "map/TileCache.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace pelmora {

// One tile layer of the tile service: builds tile URLs from the service's URL template, loads
// tiles from the disk cache or the network and keeps recent ones decoded in memory. A tile that
// fails (no answer, an error status, not an image) stays blank and is tried again later.
class TileSource : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRetryMs = 5000;
    // A silent tile request ends after this, whatever the network access's own setting.
    static constexpr int kTransferTimeoutMs = 6000;

    // query: the layer's part of the URL, e.g. "appmaptile?style=6&x={x}&y={y}&z={z}".
    // Tiles above maxNativeZoom do not exist; the view magnifies the ones at maxNativeZoom.
    TileSource(QString name, QString query, int maxNativeZoom, QNetworkAccessManager &network, Clock &clock,
               QObject *parent = nullptr);
    ~TileSource() override;

    QString name() const { return m_name; }
    int maxNativeZoom() const { return m_maxNativeZoom; }

    // The service's base URL with {s} (one of "01".."04"); an empty template fetches nothing.
    void setUrlTemplate(const QString &base);
    void setCacheFolder(const QString &folder);

    // The decoded tile, or a null image when it is not in memory. Never blocks on the network.
    QImage image(geo::TileId tile) const;
    // Makes the tile available: from memory, the disk cache or the network. True when it is in memory now.
    bool load(geo::TileId tile);
    bool isFetching() const { return !m_fetching.isEmpty(); }
    bool hasFailed(geo::TileId tile) const { return m_failed.count(tile.key()) > 0; }
    QUrl urlFor(geo::TileId tile) const;
    // Changes whenever a tile is added to or dropped from memory.
    quint64 revision() const { return m_revision; }

signals:
    // A tile arrived or failed; the view may change.
    void tileFinished();
    // A failed tile may be asked for again.
    void retryDue();

private:
    void finished(QNetworkReply *reply, geo::TileId tile);
    void fail(geo::TileId tile);
    void abortAll();
    bool accept(geo::TileId tile, const QByteArray &bytes);

    QString m_name;
    QString m_query;
    int m_maxNativeZoom;
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    QString m_base;
    QString m_cacheLayer;
    TileCache m_disk;
    QCache<quint64, QImage> m_memory;
    QHash<quint64, QPointer<QNetworkReply>> m_fetching;
    std::unordered_map<quint64, TimerHandle> m_failed;
    quint64 m_revision = 0;
};

} // namespace pelmora
