#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace pelmora {

class Clock;

// What the map needs from the outside, made by the composition root: the clock its animations,
// flashing and tile retries run on, the network access the tiles are fetched with, the folder
// the tiles are kept in on disk (empty keeps none) and the tile service's URL template
// (empty fetches nothing).
class MapServices : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString cacheFolder READ cacheFolder CONSTANT)
    Q_PROPERTY(QString tileUrlTemplate READ tileUrlTemplate CONSTANT)
public:
    MapServices(Clock &clock, QNetworkAccessManager &network, QString cacheFolder, QString tileUrlTemplate,
                QObject *parent = nullptr);

    Clock &clock() const { return m_clock; }
    QNetworkAccessManager &network() const { return m_network; }
    QString cacheFolder() const { return m_cacheFolder; }
    QString tileUrlTemplate() const { return m_tileUrlTemplate; }

private:
    Clock &m_clock;
    QNetworkAccessManager &m_network;
    QString m_cacheFolder;
    QString m_tileUrlTemplate;
};

} // namespace pelmora
