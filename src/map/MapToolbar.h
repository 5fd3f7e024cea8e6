#pragma once

#include <QObject>
#include <QPointer>

#include "map/MapView.h"

namespace pelmora {



// What the map toolbar's buttons do. Until the toolbar has the map its buttons do nothing.
// Messages go out as toast(kind, text) with kind "error", "warning", "success" or "info".
class MapToolbar : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::MapView *map READ map WRITE setMap NOTIFY mapChanged)
public:
    static constexpr int kTurnMs = 500;

    explicit MapToolbar(QObject *parent = nullptr);

    MapView *map() const { return m_map; }
    void setMap(MapView *map);

    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    // North up, and back to the bearing it had before.
    Q_INVOKABLE void toggleNorth();
    // Centres the map on the drone; position numbers may be NaN (unknown).
    Q_INVOKABLE void locate(bool connected, double lng, double lat);
    // Following the drone with the view is not offered yet.
    Q_INVOKABLE void follow();

signals:
    void mapChanged();
    void toast(const QString &kind, const QString &text);

private:
    QPointer<MapView> m_map;
    double m_rememberedBearing = 0;
};

} // namespace pelmora
