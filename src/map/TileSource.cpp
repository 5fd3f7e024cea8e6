/*
 * Gets map tiles and keeps them decoded. load() looks in memory, then on disk, then asks the
 * network, whose reply comes back in finished(). Bytes from disk and network both pass through
 * accept(), which decodes them and raises the revision. load() turns away a tile that is being
 * fetched or has lately failed, so repeated calls start no second request; fail() holds the timer
 * that lifts this block and emits retryDue().
 */
#include "map/TileSource.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace pelmora {

Q_LOGGING_CATEGORY(lcTiles, "pelmora.map", QtInfoMsg)

namespace {
constexpr int kMemoryKb = 128 * 1024;
const char *const kServers[] = {"01", "02", "03", "04"};
} // namespace

TileSource::TileSource(QString name, QString query, int maxNativeZoom, QNetworkAccessManager &network, Clock &clock,
                       QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_query(std::move(query)), m_maxNativeZoom(maxNativeZoom),
      m_network(network), m_clock(clock), m_memory(kMemoryKb)
{
}

TileSource::~TileSource()
{
    abortAll();
}

void TileSource::abortAll()
{
    // The table is emptied first because abort() emits finished at once: finished() then no longer
    // finds the reply, so it neither marks the tile as failed nor signals.
    const auto replies = std::exchange(m_fetching, {});
    for (const auto &reply : replies)
        if (reply)
            reply->abort();
}

void TileSource::setUrlTemplate(const QString &base)
{
    if (base == m_base)
        return;
    m_base = base;
    // Another service draws other tiles: keep its cache apart.
    m_cacheLayer = QStringLiteral("%1-%2").arg(qHash(m_base), 8, 16, QLatin1Char('0')).arg(m_name);
    // Without the abort, a late reply from the old base would be accepted and written to disk
    // under the new cache layer. Clearing the failures lets tiles that the old service refused be
    // asked for at once.
    abortAll();
    m_memory.clear();
    m_failed.clear();
    ++m_revision;
}

void TileSource::setCacheFolder(const QString &folder)
{
    m_disk.setFolder(folder);
}

QUrl TileSource::urlFor(geo::TileId tile) const
{
    QString url = m_base + m_query;
    // The server follows from the tile, so a tile keeps its URL: x 3 and y 4 give 7 % 4 = 3,
    // server "04".
    url.replace(QLatin1String("{s}"), QLatin1String(kServers[(tile.x + tile.y) % 4]));
    url.replace(QLatin1String("{x}"), QString::number(tile.x));
    url.replace(QLatin1String("{y}"), QString::number(tile.y));
    url.replace(QLatin1String("{z}"), QString::number(tile.z));
    return QUrl(url);
}

QImage TileSource::image(geo::TileId tile) const
{
    const QImage *img = m_memory.object(tile.key());
    return img ? *img : QImage();
}

bool TileSource::load(geo::TileId tile)
{
    const quint64 key = tile.key();
    if (m_memory.contains(key))
        return true;
    if (m_base.isEmpty() || m_fetching.contains(key) || m_failed.count(key) || tile.z > m_maxNativeZoom)
        return false;
    // Disk bytes that do not decode are passed over and the tile is fetched afresh.
    if (auto bytes = m_disk.read(m_cacheLayer, tile); bytes && accept(tile, *bytes))
        return true;
    const QUrl url = urlFor(tile);
    if (!url.isValid()) {
        fail(tile);
        return false;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply *reply = m_network.get(request);
    m_fetching.insert(key, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, tile] { finished(reply, tile); });
    return false;
}

void TileSource::finished(QNetworkReply *reply, geo::TileId tile)
{
    reply->deleteLater();
    if (m_fetching.value(tile.key()) != reply)
        return; // aborted: the template changed or the source is going away
    m_fetching.remove(tile.key());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    if (reply->error() != QNetworkReply::NoError || status != 200 || !accept(tile, bytes)) {
        qCDebug(lcTiles) << "tile failed" << m_name << tile.z << tile.x << tile.y << status;
        fail(tile);
    } else {
        m_disk.write(m_cacheLayer, tile, bytes);
    }
    emit tileFinished();
}

bool TileSource::accept(geo::TileId tile, const QByteArray &bytes)
{
    QImage img = QImage::fromData(bytes);
    if (img.isNull())
        return false;
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The cost is in KB, plus one so that a tiny image is not free: 256 x 256 pixels at 4 bytes
    // cost 257, so 510 such tiles fit in 131072.
    const int kb = int(img.sizeInBytes() / 1024) + 1;
    m_memory.insert(tile.key(), new QImage(std::move(img)), kb);
    ++m_revision;
    return true;
}

void TileSource::fail(geo::TileId tile)
{
    const quint64 key = tile.key();
    m_failed.insert_or_assign(key, m_clock.after(kRetryMs, [this, key] {
        m_failed.erase(key);
        emit retryDue();
    }));
}

} // namespace pelmora
