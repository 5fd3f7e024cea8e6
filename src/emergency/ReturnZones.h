#pragma once

#include "geo/LngLat.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace pelmora {

// The zones of the exercise around home: the lost zone, a ring between the minimum and the maximum
// distance from home where the loss is simulated, and the home range, a circle of the arrival
// distance. Both are computed anew and shown whenever the home or a threshold changes once there is
// a home; the map is then centred on the home. The map drawing follows this state.
class ReturnZones : public QObject {
    Q_OBJECT
    Q_PROPERTY(double minDistance READ minDistance NOTIFY thresholdsChanged)
    Q_PROPERTY(double maxDistance READ maxDistance NOTIFY thresholdsChanged)
    Q_PROPERTY(double arrivalDistance READ arrivalDistance NOTIFY thresholdsChanged)
    Q_PROPERTY(QVariantList home READ homeList NOTIFY zonesChanged)
    // [outer ring, hole], each a list of [lng, lat]; empty before the first home.
    Q_PROPERTY(QVariantList lostArea READ lostArea NOTIFY zonesChanged)
    // {lng, lat, radius}; empty before the first home.
    Q_PROPERTY(QVariantMap homeRange READ homeRange NOTIFY zonesChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    static constexpr double kDefaultMin = 50;
    static constexpr double kDefaultMax = 100;
    static constexpr double kDefaultArrival = 15;

    explicit ReturnZones(QObject *parent = nullptr);

    double minDistance() const { return m_min; }
    double maxDistance() const { return m_max; }
    double arrivalDistance() const { return m_arrival; }
    std::optional<geo::LngLat> home() const { return m_home; }
    QVariantList homeList() const;
    QVariantList lostArea() const;
    QVariantMap homeRange() const;
    bool isVisible() const { return m_visible; }

    void setHome(geo::LngLat home);
    // A value that is not a positive number leaves its threshold unchanged.
    void setMinDistance(double metres);
    void setMaxDistance(double metres);
    void setArrivalDistance(double metres);
    // Back to no home, default thresholds, nothing shown.
    void reset();
    void hide();

signals:
    void thresholdsChanged();
    void zonesChanged();
    void visibleChanged();
    void centerRequested(double lng, double lat);

private:
    void setThreshold(double &threshold, double metres);
    void redraw();
    void setVisible(bool visible);

    double m_min = kDefaultMin;
    double m_max = kDefaultMax;
    double m_arrival = kDefaultArrival;
    std::optional<geo::LngLat> m_home;
    QList<geo::LngLat> m_outer;
    QList<geo::LngLat> m_hole;
    bool m_visible = false;
};

} // namespace pelmora
