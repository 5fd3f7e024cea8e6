/*
 * Keeps references to the clock and the network manager, which must outlive this object, and
 * copies of two settings.
 */
#include "map/MapServices.h"

namespace pelmora {

MapServices::MapServices(Clock &clock, QNetworkAccessManager &network, QString cacheFolder,
                         QString tileUrlTemplate, QObject *parent)
    : QObject(parent), m_clock(clock), m_network(network), m_cacheFolder(std::move(cacheFolder)),
      m_tileUrlTemplate(std::move(tileUrlTemplate))
{
}

} // namespace pelmora
