/*
 * Turns two circle centres, a radius and two tolerances into the shapes drawn for the field and
 * the plane the exam is measured in. A setter ignores an unchanged value; otherwise it stores it,
 * emits its signal and recomputes what depends on it. Both centre setters go through
 * centresChanged, which settles mid first because the exam plane and key points are built from it.
 * When an input is missing, mid and the exam plane are emptied, while the key points, rings and
 * bucket keep their last values. The visibility flags are separate state and do not affect the
 * geometry.
 */
#include "practical/FieldLayer.h"

#include "geo/Angles.h"
#include "geo/Gcj02.h"
#include "geo/Mercator.h"
#include "geo/Sphere.h"

#include <cmath>

namespace pelmora {

namespace {

// Plane metres per GCJ-02 degree at a WGS-84 position: the Mercator scale times the inverse of the
// forward offset's Jacobian (central differences over about a metre; the offset is smooth there).
void planeJacobian(geo::LngLat wgs, double out[2][2])
{
    constexpr double h = 1e-5;
    // Gives one column of the Jacobian: how GCJ-02 lng (x) and lat (y) change per WGS-84 degree in
    // the chosen direction. Stepping both ways cancels the second-order error of a one-sided
    // difference.
    const auto diff = [&](double dLng, double dLat) {
        const geo::LngLat a = geo::wgs84ToGcj02({wgs.lng + dLng, wgs.lat + dLat});
        const geo::LngLat b = geo::wgs84ToGcj02({wgs.lng - dLng, wgs.lat - dLat});
        return geo::Vec2{(a.lng - b.lng) / (2 * h), (a.lat - b.lat) / (2 * h)};
    };
    const geo::Vec2 byLng = diff(h, 0); // d(gcj)/d(wgs lng)
    const geo::Vec2 byLat = diff(0, h); // d(gcj)/d(wgs lat)
    // The four outputs are the 2x2 inverse, with the diagonal swapped, the other terms negated and
    // everything divided by det. The first row is then scaled for x and the second for y. With a
    // constant offset the inverse is the identity and only the Mercator scales remain.
    const double det = byLng.x * byLat.y - byLat.x * byLng.y;
    const double scale = geo::kMercatorRadius * geo::degToRad(1);
    // Mercator stretches north-south by 1/cos(lat), so at 60 degrees a degree of latitude spans
    // twice the plane metres of a degree of longitude.
    const double scaleY = scale / std::cos(geo::degToRad(wgs.lat));
    out[0][0] = scale * byLat.y / det;
    out[0][1] = -scale * byLat.x / det;
    out[1][0] = -scaleY * byLng.y / det;
    out[1][1] = scaleY * byLng.x / det;
}

QVariantList toList(const FieldLayer::Point &p)
{
    return p ? QVariantList{p->lng, p->lat} : QVariantList{};
}

// A list with fewer than two entries, or with one that does not convert to a number, becomes an
// empty point. QML can therefore clear a centre by assigning []. Entries after the second are
// ignored.
FieldLayer::Point fromList(const QVariantList &l)
{
    if (l.size() < 2)
        return std::nullopt;
    bool okLng = false;
    bool okLat = false;
    const double lng = l.at(0).toDouble(&okLng);
    const double lat = l.at(1).toDouble(&okLat);
    if (!okLng || !okLat)
        return std::nullopt;
    return geo::LngLat{lng, lat};
}

QVariantList ringList(const QList<geo::LngLat> &ring)
{
    QVariantList out;
    out.reserve(ring.size());
    // The explicit QVariant keeps each pair as one element; appending a bare QVariantList would
    // splice lng and lat into the outer list.
    for (const auto &p : ring)
        out.append(QVariant(QVariantList{p.lng, p.lat}));
    return out;
}

QVariantList ringsList(const QList<QList<geo::LngLat>> &rings)
{
    QVariantList out;
    for (const auto &r : rings)
        out.append(QVariant(ringList(r)));
    return out;
}

QVariantMap circleMap(const FieldLayer::Point &centre, double radius)
{
    if (!centre)
        return {};
    return {{QStringLiteral("lng"), centre->lng}, {QStringLiteral("lat"), centre->lat}, {QStringLiteral("radius"), radius}};
}

// Half-turn matrices on projected vectors (x east, y north): 90 degrees clockwise resp.
// anticlockwise, halved.
geo::Vec2 halfTurnClockwise(geo::Vec2 v) { return {0.5 * v.y, -0.5 * v.x}; }
geo::Vec2 halfTurnAnticlockwise(geo::Vec2 v) { return {-0.5 * v.y, 0.5 * v.x}; }
geo::Vec2 operator+(geo::Vec2 a, geo::Vec2 b) { return {a.x + b.x, a.y + b.y}; }
geo::Vec2 operator-(geo::Vec2 a, geo::Vec2 b) { return {a.x - b.x, a.y - b.y}; }
geo::Vec2 operator*(double k, geo::Vec2 v) { return {k * v.x, k * v.y}; }

} // namespace

FieldLayer::FieldLayer(QObject *parent) : QObject(parent) {}

void FieldLayer::setRadius(double r)
{
    if (r == m_radius)
        return;
    m_radius = r;
    emit radiusChanged();
    updateSafeAreas(); // the rings follow the radius that is judged
}

void FieldLayer::setHOffset(double h)
{
    if (h == m_hOffset)
        return;
    m_hOffset = h;
    emit hOffsetChanged();
    updateSafeAreas();
}

void FieldLayer::setMidHOffset(double h)
{
    if (h == m_midHOffset)
        return;
    m_midHOffset = h;
    emit midHOffsetChanged();
    // Only the bucket follows at once. The spin area copied its radius when it was shown and keeps
    // it until showRotationArea runs again.
    updateCenterBucket();
}

void FieldLayer::setCenter1(Point p)
{
    if (p == m_center1)
        return;
    m_center1 = p;
    // Emitted before anything derived is recomputed, so a directly connected slot still reads the
    // old mid, key points and rings here.
    emit center1Changed();
    centresChanged();
}

void FieldLayer::setCenter2(Point p)
{
    if (p == m_center2)
        return;
    m_center2 = p;
    emit center2Changed();
    centresChanged();
}

void FieldLayer::centresChanged()
{
    // Must come first. m_mid has a value only when both centres do, which is why the code below
    // dereferences the centres without testing them.
    updateMid();
    if (m_mid) {
        const auto plane = [](geo::LngLat p) { return geo::toMercator(geo::gcj02ToWgs84(p)); };
        m_examPlane = ExamPlane{plane(*m_center1), plane(*m_center2), plane(*m_mid)};
        planeJacobian(geo::gcj02ToWgs84(*m_mid), m_examPlane->jacobian);
    } else {
        m_examPlane.reset();
    }
    // Also when mid stays put (centres swapped): the numbering follows the centres.
    updateKeyPoints();
    updateSafeAreas();
}

void FieldLayer::updateMid()
{
    const Point mid = (m_center1 && m_center2) ? Point(geo::midpoint(*m_center1, *m_center2)) : std::nullopt;
    if (mid == m_mid)
        return;
    m_mid = mid;
    emit midChanged();
    updateCenterBucket();
}

void FieldLayer::updateKeyPoints()
{
    if (!m_mid)
        return; // the last points stay where they were, like hidden markers
    // Projected straight from GCJ-02, without the WGS-84 step of the exam plane, because the
    // results are turned back into GCJ-02 map positions.
    const geo::Vec2 p1 = geo::toMercator(*m_center1);
    const geo::Vec2 p2 = geo::toMercator(*m_center2);
    const geo::Vec2 d12 = p1 - p2;
    const geo::Vec2 d21 = p2 - p1;
    // With p1 = (-10, 0) and p2 = (10, 0), d12 is (-20, 0) and d21 is (20, 0). The points come out
    // as (-20, 0), (-10, 10), (0, 0), (10, 10), (20, 0), (10, -10), (-10, -10). They lie at half
    // the centre spacing, so m_radius plays no part.
    const std::array<geo::Vec2, 7> projected{
        p1 + 0.5 * d12,
        p1 + halfTurnClockwise(d12),
        geo::toMercator(*m_mid),
        p2 + halfTurnAnticlockwise(d21),
        p2 + 0.5 * d21,
        p2 + halfTurnClockwise(d21),
        p1 + halfTurnAnticlockwise(d12),
    };
    for (size_t i = 0; i < projected.size(); ++i)
        m_keyPoints[i] = geo::fromMercator(projected[i]);
    emit keyPointsChanged();
}

void FieldLayer::updateSafeAreas()
{
    if (!m_center1 || !m_center2 || m_hOffset <= 0 || m_radius <= 0)
        return;
    const std::array<geo::LngLat, 2> centres{*m_center1, *m_center2};
    // Radius 6 with hOffset 1 gives an outer ring of 7 and a hole of 5. The order matters, as
    // readers take the first ring as the boundary.
    for (size_t i = 0; i < centres.size(); ++i)
        m_safeArea[i] = {geo::circleRing(centres[i], m_radius + m_hOffset), geo::circleRing(centres[i], m_radius - m_hOffset)};
    emit safeAreasChanged();
}

void FieldLayer::updateCenterBucket()
{
    if (!m_mid || m_midHOffset <= 0)
        return;
    m_bucketCentre = m_mid;
    m_bucketRadius = m_midHOffset;
    emit centerBucketChanged();
}

FieldLayer::Point FieldLayer::keyPoint(int n) const
{
    // Testing m_mid is needed because the array still holds the old points after a centre is
    // cleared.
    if (!m_mid || n < 1 || n > 7)
        return std::nullopt;
    return m_keyPoints[size_t(n - 1)];
}

void FieldLayer::showRotationArea(double lng, double lat)
{
    // Without a positive tolerance the previous centre and radius stay, yet the area still becomes
    // visible. If none was ever set, rotationArea returns an empty map.
    if (m_midHOffset > 0) {
        m_rotationCentre = geo::LngLat{lng, lat};
        m_rotationRadius = m_midHOffset;
    }
    m_rotationAreaVisible = true;
    emit rotationAreaChanged();
}

void FieldLayer::hideRotationArea()
{
    if (!m_rotationAreaVisible)
        return;
    m_rotationAreaVisible = false;
    emit rotationAreaChanged();
}

QVariantList FieldLayer::center1List() const { return toList(m_center1); }
QVariantList FieldLayer::center2List() const { return toList(m_center2); }
void FieldLayer::setCenter1List(const QVariantList &p) { setCenter1(fromList(p)); }
void FieldLayer::setCenter2List(const QVariantList &p) { setCenter2(fromList(p)); }
QVariantList FieldLayer::midList() const { return toList(m_mid); }

QVariantList FieldLayer::keyPointList() const
{
    QVariantList out;
    if (!m_mid)
        return out;
    for (const auto &p : m_keyPoints)
        out.append(QVariant(QVariantList{p.lng, p.lat}));
    return out;
}

QVariantList FieldLayer::safeArea1() const { return ringsList(m_safeArea[0]); }
QVariantList FieldLayer::safeArea2() const { return ringsList(m_safeArea[1]); }
QVariantMap FieldLayer::centerBucket() const { return circleMap(m_bucketCentre, m_bucketRadius); }
void FieldLayer::updateFollowCircle(double lng, double lat)
{
    // A non-finite position is dropped and the circle stays where it last was, with its visibility
    // unchanged.
    if (!std::isfinite(lng) || !std::isfinite(lat))
        return;
    m_followCentre = geo::LngLat{lng, lat};
    m_followVisible = true;
    emit followCircleChanged();
}

QVariantList FieldLayer::followCircleCenter() const
{
    return m_followCentre ? QVariantList{m_followCentre->lng, m_followCentre->lat} : QVariantList();
}

void FieldLayer::setTrackVisible(int index, bool visible)
{
    // The index is used unchecked and must be 0 or 1. Both tracks share one signal, so showing or
    // hiding the pair can emit it twice.
    if (m_trackVisible[index] == visible)
        return;
    m_trackVisible[index] = visible;
    emit circleTracksChanged();
}

void FieldLayer::showCircleTrack1() { setTrackVisible(0, true); }

void FieldLayer::showCircleTrack2() { setTrackVisible(1, true); }

void FieldLayer::showWholeField()
{
    setTrackVisible(0, true);
    setTrackVisible(1, true);
    if (!m_wholeFieldVisible) {
        m_wholeFieldVisible = true;
        emit wholeFieldVisibleChanged();
    }
}

void FieldLayer::hideWholeField()
{
    setTrackVisible(0, false);
    setTrackVisible(1, false);
    if (m_wholeFieldVisible) {
        m_wholeFieldVisible = false;
        emit wholeFieldVisibleChanged();
    }
    hideRotationArea();
}

void FieldLayer::hideMarkers()
{
    // The follow centre is kept, and the whole-field flag is left as it is, so rings and key
    // points can remain shown without their tracks.
    setTrackVisible(0, false);
    setTrackVisible(1, false);
    if (m_followVisible) {
        m_followVisible = false;
        emit followCircleChanged();
    }
}

void FieldLayer::adjustMap()
{
    if (!m_mid || !m_center1 || !m_center2)
        return;
    // The bearing runs from circle 1 to circle 2, so swapping the centres turns the requested view
    // around.
    emit adjustMapRequested(m_mid->lng, m_mid->lat, geo::bearing(*m_center1, *m_center2));
}

QVariantMap FieldLayer::rotationArea() const { return circleMap(m_rotationCentre, m_rotationRadius); }

} // namespace pelmora
