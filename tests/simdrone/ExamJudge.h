#pragma once

// Judges a recorded practical-flight exam from the link frames alone, with the exam's fixed limits:
// hover 1.5–5 m inside the 2 m centre bucket with the tail to the pilot, a full spin at 12°/s or more
// taking at least 5 s and staying within 2 m / 1 m, two circles within the radial tolerance at
// 0.3–3 m/s along the tangent with the nose within 30°, then landing outside both circles.
// Faults need three bad samples, each within 1250 ms of the previous, as the exam's filter does,
// or a single one when strict.
// Independent of the simulator's code: its own flat-earth maths.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>

namespace examjudge {

struct V {
    double x = 0, y = 0;
    V operator-(V o) const { return {x - o.x, y - o.y}; }
    double cross(V o) const { return x * o.y - y * o.x; }
    double dot(V o) const { return x * o.x + y * o.y; }
    double len() const { return std::hypot(x, y); }
};

constexpr double kPi = 3.14159265358979323846;
inline double wrap(double d) { return std::remainder(d, 360.0); }

struct Field {
    double c1Lat, c1Lon, c2Lat, c2Lon;
    double hOffset;
};

class Judge {
public:
    // strict: a single bad sample is a fault (no noise filter).
    explicit Judge(const Field &f, bool strict = false) : m_f(f), m_samplesForFault(strict ? 1 : 3)
    {
        m_c1 = local(f.c1Lat, f.c1Lon);
        m_c2 = local(f.c2Lat, f.c2Lon);
        m_mid = {(m_c1.x + m_c2.x) / 2, (m_c1.y + m_c2.y) / 2};
        m_r = (m_c2 - m_c1).len() / 2;
        const V a = m_c2 - m_c1;
        m_tail = std::atan2(-a.y, a.x) * 180 / kPi; // heading (from north, clockwise) of (-a.y, a.x)
    }

    // Feeds one frame at time t (ms). Returns the verdict once it is known, else "".
    QString feed(qint64 t, const QByteArray &frame)
    {
        if (!m_verdict.isEmpty())
            return m_verdict;
        const QJsonObject m = QJsonDocument::fromJson(frame).object();
        if (m.value(QLatin1String("msgType")).toInt() != 1)
            return {};
        const QJsonObject d = m.value(QLatin1String("data")).toObject();
        const int id = m.value(QLatin1String("msgId")).toInt();
        if (id == 33) {
            m_pos = local(d.value(QLatin1String("Lat")).toDouble() / 1e7, d.value(QLatin1String("Lon")).toDouble() / 1e7);
            m_h = d.value(QLatin1String("RelativeAlt")).toDouble() / 1000;
            m_vel = {d.value(QLatin1String("Vy")).toDouble() / 100, d.value(QLatin1String("Vx")).toDouble() / 100};
            m_havePos = true;
            onPosition(t);
        } else if (id == 30 && m_havePos) {
            m_yaw = d.value(QLatin1String("Yaw")).toDouble() * 180 / kPi;
            m_yawRate = d.value(QLatin1String("Yawspeed")).toDouble() * 180 / kPi;
            m_haveYaw = true;
            onAttitude(t);
        }
        return m_verdict;
    }
    QString verdict() const { return m_verdict.isEmpty() ? QStringLiteral("unfinished in ") + m_stage : m_verdict; }

private:
    V local(double lat, double lon) const
    {
        const double R = 6371000, lat0 = m_f.c1Lat * kPi / 180;
        // The longitude difference the short way round, also across the antimeridian.
        return {std::remainder(lon - m_f.c1Lon, 360.0) * kPi / 180 * R * std::cos(lat0), (lat - m_f.c1Lat) * kPi / 180 * R};
    }
    static V heading(double deg) { return {std::sin(deg * kPi / 180), std::cos(deg * kPi / 180)}; }

    // Counted trigger: the third bad sample within 1250 ms gaps decides.
    void bad(const QString &fault, qint64 t)
    {
        auto &[count, last] = m_triggers[fault];
        count = (t - last > 1250) ? 1 : count + 1;
        last = t;
        if (count >= m_samplesForFault)
            m_verdict = fault;
    }

    bool heightOk() const { return m_h >= 1.5 && m_h <= 5; }
    bool inBucket() const { return (m_pos - m_mid).len() < 2; }
    bool tailOk() const
    {
        return m_haveYaw && std::abs(wrap(m_yaw - m_tail)) <= 15 && (m_c2 - m_c1).cross(heading(m_yaw)) > 0;
    }

    // Checks before a stage: height, then bucket (60 s from the first miss), then tail.
    bool checksPass(qint64 t)
    {
        if (!heightOk())
            return false;
        if (!inBucket()) {
            if (m_bucketMissSince < 0)
                m_bucketMissSince = t;
            if (t - m_bucketMissSince >= 60000)
                m_verdict = QStringLiteral("bucket-timeout");
            return false;
        }
        m_bucketMissSince = -1;
        return tailOk();
    }

    void onPosition(qint64 t)
    {
        if (m_stage == QLatin1String("idle") && m_h >= 0.5) {
            m_stage = QStringLiteral("hover");
        } else if ((m_stage == QLatin1String("hover") || m_stage == QLatin1String("before-eight")) && checksPass(t)) {
            if (m_stage == QLatin1String("hover")) {
                m_stage = QStringLiteral("spin");
                m_turn = 0;
                m_lastYaw = m_yaw;
                m_spinStart = t;
            } else {
                m_stage = QStringLiteral("depart");
                m_eightStart = t;
            }
        } else if (m_stage == QLatin1String("depart")) {
            const V u = m_pos - m_mid, a = m_c2 - m_c1;
            if (a.cross(u) > 0 && u.len() >= 2 * m_r * std::sin(kPi / 8)) {
                const V f{-a.y, a.x};
                m_circle = f.cross(u) > 0 ? 1 : 2;
                m_baseH = m_h;
                m_arc = 0;
                m_ref = m_mid - centre();
                m_stage = QStringLiteral("circles");
            }
        } else if (m_stage == QLatin1String("circles")) {
            onCircle(t);
        } else if (m_stage == QLatin1String("landing")) {
            if (m_h <= 0.5) {
                const double limit = m_r + m_f.hOffset;
                const bool outside = (m_pos - m_c1).len() > limit && (m_pos - m_c2).len() > limit;
                m_verdict = outside ? QStringLiteral("pass") : QStringLiteral("landed-inside");
            }
        }
    }

    V centre() const { return m_circle == 1 ? m_c1 : m_c2; }

    void onCircle(qint64 t)
    {
        if (t - m_eightStart > 180000) {
            m_verdict = QStringLiteral("figure-eight-timeout");
            return;
        }
        const V c = centre(), r = m_pos - c;
        if (std::abs(m_h - m_baseH) > 1)
            bad(QStringLiteral("circle-vertical"), t);
        if (std::abs(m_r - r.len()) > m_f.hOffset)
            bad(QStringLiteral("circle-drift"), t);
        const double rl = r.len();
        const V tangent = m_circle == 1 ? V{-r.y / rl, r.x / rl} : V{r.y / rl, -r.x / rl};
        const double w = m_vel.dot(tangent);
        if (w < 0)
            bad(QStringLiteral("circle-wrong-way"), t);
        else if (w < 0.3 || w > 3)
            bad(QStringLiteral("circle-speed"), t);
        if (m_haveYaw) {
            const V h = heading(m_yaw);
            const double alpha = std::acos(std::clamp(r.dot(h) / rl, -1.0, 1.0)) * 180 / kPi;
            if (std::abs(alpha - 90) > 30)
                bad(QStringLiteral("nose-off-tangent"), t);
        }
        m_arc += std::acos(std::clamp(m_ref.dot(r) / (m_ref.len() * rl), -1.0, 1.0));
        m_ref = r;
        if (m_arc >= 2 * kPi) {
            if (++m_circlesDone >= 2) {
                m_stage = QStringLiteral("landing");
                return;
            }
            m_circle = m_circle == 1 ? 2 : 1;
            m_arc = 0;
            m_ref = m_mid - centre();
        }
    }

    void onAttitude(qint64 t)
    {
        if (m_stage != QLatin1String("spin"))
            return;
        if (t - m_spinStart > 60000) {
            m_verdict = QStringLiteral("spin-timeout");
            return;
        }
        m_turn += wrap(m_yaw - m_lastYaw);
        m_lastYaw = m_yaw;
        if (m_markT < 0 && std::abs(m_turn) >= 15) {
            m_markT = t;
            m_base = m_pos;
            m_baseH = m_h;
        }
        if (m_markT < 0)
            return;
        if (std::abs(m_turn) >= 15 && std::abs(m_yawRate) < 12)
            bad(QStringLiteral("spin-slow"), t);
        if (std::abs(m_h - m_baseH) > 1)
            bad(QStringLiteral("spin-vertical"), t);
        if ((m_pos - m_base).len() > 2)
            bad(QStringLiteral("spin-drift"), t);
        if (!m_verdict.isEmpty())
            return;
        if (std::abs(m_turn) >= 360) {
            if (t - m_markT < 5000)
                bad(QStringLiteral("spin-fast"), t);
            else
                m_stage = QStringLiteral("before-eight");
        }
    }

    Field m_f;
    int m_samplesForFault;
    V m_c1, m_c2, m_mid, m_pos, m_vel, m_base, m_ref;
    double m_r = 0, m_tail = 0, m_h = 0, m_yaw = 0, m_yawRate = 0, m_turn = 0, m_lastYaw = 0, m_baseH = 0, m_arc = 0;
    bool m_havePos = false, m_haveYaw = false;
    qint64 m_bucketMissSince = -1, m_spinStart = 0, m_markT = -1, m_eightStart = 0;
    int m_circle = 0, m_circlesDone = 0;
    QString m_stage = QStringLiteral("idle");
    QString m_verdict;
    std::map<QString, std::pair<int, qint64>> m_triggers;
};

} // namespace examjudge
