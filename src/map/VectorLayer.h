#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include "geo/LngLat.h"

class QPainter;

namespace pelmora {

class Geometry;
class MapCamera;
class MapCircle;
class MapLine;
class MapMarker;
class MapPolygon;
class MapView;
struct GroundCanvas;

// A named layer of geometries drawn over the tiles; layers with a higher order are drawn above.
// Heights of positions are not used (the map draws on the ground), so every layer ignores them.
class VectorLayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int order READ order CONSTANT)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY changed)
public:
    explicit VectorLayer(QString name, int order = 0, QObject *parent = nullptr);

    QString name() const { return m_name; }
    int order() const { return m_order; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Takes ownership; a geometry with the id of an existing one replaces it.
    void add(Geometry *geometry);
    Q_INVOKABLE pelmora::MapMarker *addMarker(const QString &id, QPointF position, const QVariantMap &style = {});
    Q_INVOKABLE pelmora::MapLine *addLine(const QString &id, const QVariantList &path, const QVariantMap &style = {});
    Q_INVOKABLE pelmora::MapPolygon *addPolygon(const QString &id, const QVariantList &outer,
                                                const QVariantList &hole = {}, const QVariantMap &style = {});
    Q_INVOKABLE pelmora::MapCircle *addCircle(const QString &id, QPointF center, double radiusMetres,
                                              const QVariantMap &style = {});

    Q_INVOKABLE pelmora::Geometry *geometry(const QString &id) const;
    QList<Geometry *> geometries() const { return m_geometries; }
    Q_INVOKABLE QList<QObject *> geometryList() const;
    Q_INVOKABLE void remove(pelmora::Geometry *geometry);
    Q_INVOKABLE void removeById(const QString &id);
    Q_INVOKABLE void clear();

    MapView *map() const { return m_map; }
    void attach(MapView *map) { m_map = map; }

    void drawGround(QPainter &painter, const GroundCanvas &canvas) const;
    void draw(QPainter &painter, const MapCamera &camera) const;
    // The topmost shown geometry under a screen point.
    Geometry *hit(QPointF screen, const MapCamera &camera) const;

signals:
    // Something drawn on the layer changed.
    void changed();
    // Something drawn on the ground canvas changed (always followed by changed()).
    void groundChanged();

private:
    template <typename T> T *adopt(T *geometry, const QVariantMap &style);
    void allChanged();

    QString m_name;
    int m_order;
    bool m_visible = true;
    QPointer<MapView> m_map;
    QList<Geometry *> m_geometries;
};

} // namespace pelmora
