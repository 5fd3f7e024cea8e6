#pragma once

#include <QObject>
#include <QtNumeric>

namespace pelmora {

// The drone as the map draws it, fed by whoever knows it (the composition root wires the drone
// link to it), so the map does not depend on the link. The position is the last drawable one
// with its yaw (degrees clockwise from north); unknown numbers are NaN. `stale` says the drone has
// not been heard for a while: the position is the last known, no longer live.
class DroneFeed : public QObject {
    Q_OBJECT
    Q_PROPERTY(double lng READ lng NOTIFY positionChanged)
    Q_PROPERTY(double lat READ lat NOTIFY positionChanged)
    Q_PROPERTY(double yaw READ yaw NOTIFY positionChanged)
    Q_PROPERTY(double homeLng READ homeLng NOTIFY homeChanged)
    Q_PROPERTY(double homeLat READ homeLat NOTIFY homeChanged)
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
    Q_PROPERTY(bool stale READ isStale NOTIFY staleChanged)
public:
    explicit DroneFeed(QObject *parent = nullptr);

    double lng() const { return m_lng; }
    double lat() const { return m_lat; }
    double yaw() const { return m_yaw; }
    bool hasPosition() const { return !qIsNaN(m_lng); }
    double homeLng() const { return m_homeLng; }
    double homeLat() const { return m_homeLat; }
    bool isConnected() const { return m_connected; }
    bool isStale() const { return m_stale; }

    // A position that cannot be drawn (NaN, out of range) is ignored.
    Q_INVOKABLE void setPosition(double lng, double lat, double yaw);
    // NaN when there is no home.
    Q_INVOKABLE void setHome(double lng, double lat);
    Q_INVOKABLE void setConnected(bool connected);
    Q_INVOKABLE void setStale(bool stale);

signals:
    void positionChanged();
    void homeChanged();
    void connectedChanged();
    void staleChanged();

private:
    double m_lng = qQNaN();
    double m_lat = qQNaN();
    double m_yaw = qQNaN();
    double m_homeLng = qQNaN();
    double m_homeLat = qQNaN();
    bool m_connected = false;
    bool m_stale = false;
};

} // namespace pelmora
