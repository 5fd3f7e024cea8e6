#pragma once

#include "geo/LngLat.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>

namespace pelmora {

// The field geometry shared by the field screens and the exam monitors: circle radius, tolerances,
// the two circle centres (GCJ-02) and what derives from them (the touching point `mid`, the seven
// key points, the tolerance rings, the centre bucket) plus the spin area. It holds state only; the
// map drawing observes it. Positions reach QML as [lng, lat] lists, empty when missing.
class FieldLayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double hOffset READ hOffset WRITE setHOffset NOTIFY hOffsetChanged)
    Q_PROPERTY(double midHOffset READ midHOffset WRITE setMidHOffset NOTIFY midHOffsetChanged)
    Q_PROPERTY(QVariantList center1 READ center1List WRITE setCenter1List NOTIFY center1Changed)
    Q_PROPERTY(QVariantList center2 READ center2List WRITE setCenter2List NOTIFY center2Changed)
    Q_PROPERTY(QVariantList mid READ midList NOTIFY midChanged)
    Q_PROPERTY(QVariantList keyPoints READ keyPointList NOTIFY keyPointsChanged)
    Q_PROPERTY(QVariantList safeArea1 READ safeArea1 NOTIFY safeAreasChanged)
    Q_PROPERTY(QVariantList safeArea2 READ safeArea2 NOTIFY safeAreasChanged)
    Q_PROPERTY(QVariantMap centerBucket READ centerBucket NOTIFY centerBucketChanged)
    Q_PROPERTY(QVariantMap rotationArea READ rotationArea NOTIFY rotationAreaChanged)
    Q_PROPERTY(bool rotationAreaVisible READ rotationAreaVisible NOTIFY rotationAreaChanged)
    // What the map shows of the field; the drawing on the map follows these.
    Q_PROPERTY(bool followCircleVisible READ followCircleVisible NOTIFY followCircleChanged)
    Q_PROPERTY(QVariantList followCircleCenter READ followCircleCenter NOTIFY followCircleChanged)
    Q_PROPERTY(bool circleTrack1Visible READ circleTrack1Visible NOTIFY circleTracksChanged)
    Q_PROPERTY(bool circleTrack2Visible READ circleTrack2Visible NOTIFY circleTracksChanged)
    Q_PROPERTY(bool wholeFieldVisible READ wholeFieldVisible NOTIFY wholeFieldVisibleChanged)

public:
    using Point = std::optional<geo::LngLat>;

    explicit FieldLayer(QObject *parent = nullptr);

    double radius() const { return m_radius; }
    double hOffset() const { return m_hOffset; }
    double midHOffset() const { return m_midHOffset; }
    Q_INVOKABLE void setRadius(double r);
    Q_INVOKABLE void setHOffset(double h);
    Q_INVOKABLE void setMidHOffset(double h);

    Point center1() const { return m_center1; }
    Point center2() const { return m_center2; }
    Point mid() const { return m_mid; }
    void setCenter1(Point p);
    void setCenter2(Point p);

    // The centres and mid in the exam's plane (GCJ-02 -> WGS-84 -> Web Mercator metres); empty
    // while mid is empty. Near the field the plane is linear in GCJ-02 degrees: `between` maps a
    // difference of two positions through the plane's Jacobian at mid (within 0.1 mm of the full
    // conversion over the field), so the monitors need no iterative GCJ-02 inverse per position.
    struct ExamPlane {
        geo::Vec2 center1;
        geo::Vec2 center2;
        geo::Vec2 mid;
        double jacobian[2][2] = {}; // plane metres per GCJ-02 degree: rows x, y; columns lng, lat

        // The plane vector from `from` to `to`, both GCJ-02.
        geo::Vec2 between(geo::LngLat from, geo::LngLat to) const
        {
            const double dLng = to.lng - from.lng;
            const double dLat = to.lat - from.lat;
            return {jacobian[0][0] * dLng + jacobian[0][1] * dLat, jacobian[1][0] * dLng + jacobian[1][1] * dLat};
        }
    };
    const std::optional<ExamPlane> &examPlane() const { return m_examPlane; }

    // Key point n (1..7) as a map position; empty while mid is empty.
    Point keyPoint(int n) const;
    // Tolerance ring of circle 1 or 2: outer boundary then hole; empty until first computed.
    const QList<QList<geo::LngLat>> &safeAreaRings(int circle) const { return m_safeArea[circle == 2 ? 1 : 0]; }

    Q_INVOKABLE void showRotationArea(double lng, double lat);
    Q_INVOKABLE void hideRotationArea();

    // Display operations. The follow circle follows a point (the drone); the circle tracks sit on
    // the centres; the whole field is both tolerance rings, both tracks, the centre bucket and the
    // key points. adjustMap asks the map to frame the field (circle 1 left, circle 2 right).
    Q_INVOKABLE void updateFollowCircle(double lng, double lat);
    Q_INVOKABLE void showCircleTrack1();
    Q_INVOKABLE void showCircleTrack2();
    Q_INVOKABLE void showWholeField();
    Q_INVOKABLE void hideWholeField(); // the spin area too
    Q_INVOKABLE void hideMarkers();    // the follow circle and both tracks
    Q_INVOKABLE void adjustMap();
    bool followCircleVisible() const { return m_followVisible; }
    QVariantList followCircleCenter() const;
    bool circleTrack1Visible() const { return m_trackVisible[0]; }
    bool circleTrack2Visible() const { return m_trackVisible[1]; }
    bool wholeFieldVisible() const { return m_wholeFieldVisible; }

    QVariantList center1List() const;
    QVariantList center2List() const;
    void setCenter1List(const QVariantList &p);
    void setCenter2List(const QVariantList &p);
    QVariantList midList() const;
    QVariantList keyPointList() const;
    QVariantList safeArea1() const;
    QVariantList safeArea2() const;
    QVariantMap centerBucket() const;
    QVariantMap rotationArea() const;
    bool rotationAreaVisible() const { return m_rotationAreaVisible; }

signals:
    void radiusChanged();
    void hOffsetChanged();
    void midHOffsetChanged();
    void center1Changed();
    void center2Changed();
    void midChanged();
    void keyPointsChanged();
    void safeAreasChanged();
    void centerBucketChanged();
    void rotationAreaChanged();
    void followCircleChanged();
    void circleTracksChanged();
    void wholeFieldVisibleChanged();
    // Frame the map on mid with this bearing (degrees), as adjustMap says.
    void adjustMapRequested(double lng, double lat, double bearing);

private:
    void setTrackVisible(int index, bool visible);

    void centresChanged();
    void updateMid();
    void updateKeyPoints();
    void updateSafeAreas();
    void updateCenterBucket();

    double m_radius = 0;
    double m_hOffset = 0;
    double m_midHOffset = 0;
    Point m_center1;
    Point m_center2;
    Point m_mid;
    std::optional<ExamPlane> m_examPlane;
    std::array<geo::LngLat, 7> m_keyPoints{};
    std::array<QList<QList<geo::LngLat>>, 2> m_safeArea;
    Point m_bucketCentre;
    double m_bucketRadius = 0;
    Point m_rotationCentre;
    double m_rotationRadius = 0;
    bool m_rotationAreaVisible = false;
    bool m_followVisible = false;
    Point m_followCentre;
    std::array<bool, 2> m_trackVisible{};
    bool m_wholeFieldVisible = false;
};

} // namespace pelmora
