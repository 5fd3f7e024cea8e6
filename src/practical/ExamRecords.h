#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringView>
#include <cmath>
#include <limits>

namespace pelmora {

// Live measurements of the exam monitors, each "N/A" when no value is at hand.
struct ExamStats {
    Q_GADGET
    Q_PROPERTY(QString nearCenter MEMBER nearCenter)
    Q_PROPERTY(QString alignTailAngle MEMBER alignTailAngle)
    Q_PROPERTY(QString rotation MEMBER rotation)
    Q_PROPERTY(QString angleSpeed MEMBER angleSpeed)
    Q_PROPERTY(QString hOffset MEMBER hOffset)
    Q_PROPERTY(QString vOffset MEMBER vOffset)
    Q_PROPERTY(QString tangentSpeed MEMBER tangentSpeed)
    Q_PROPERTY(QString tangentAngle MEMBER tangentAngle)
public:
    QString nearCenter = na();
    QString alignTailAngle = na();
    QString rotation = na();
    QString angleSpeed = na();
    QString hOffset = na();
    QString vOffset = na();
    QString tangentSpeed = na();
    QString tangentAngle = na();

    static QString na() { return QStringLiteral("N/A"); }
    friend bool operator==(const ExamStats &, const ExamStats &) = default;
};

// One member of ExamStats, for partial updates.
enum class ExamStat { NearCenter, AlignTailAngle, Rotation, AngleSpeed, HOffset, VOffset, TangentSpeed, TangentAngle };
inline constexpr int kExamStatCount = 8;

// A measurement for one ExamStats member: shown with `decimals` decimals followed by `unit`.
struct StatUpdate {
    ExamStat member;
    double value;
    int decimals;
    QStringView unit;
};

// Where and in which direction the current spin began; empty while sign is 0.
struct RotationBase {
    Q_GADGET
    Q_PROPERTY(double lng MEMBER lng)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(int sign MEMBER sign)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double lng = std::numeric_limits<double>::quiet_NaN();
    double lat = std::numeric_limits<double>::quiet_NaN();
    double height = std::numeric_limits<double>::quiet_NaN();
    int sign = 0; // +1 clockwise, -1 anticlockwise

    bool isEmpty() const { return sign == 0; }
    bool hasLng() const { return !std::isnan(lng); }
    bool hasHeight() const { return !std::isnan(height); }
};

// Where the figure-eight began and which circle is being flown; empty while circleSn is 0.
struct PathFollowingBase {
    Q_GADGET
    Q_PROPERTY(double lng MEMBER lng)
    Q_PROPERTY(double lat MEMBER lat)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(int circleSn MEMBER circleSn)
    Q_PROPERTY(QString dir MEMBER dir)
    Q_PROPERTY(bool isEmpty READ isEmpty)
public:
    double lng = std::numeric_limits<double>::quiet_NaN();
    double lat = std::numeric_limits<double>::quiet_NaN();
    double height = std::numeric_limits<double>::quiet_NaN();
    int circleSn = 0; // 1 or 2
    QString dir;

    bool isEmpty() const { return circleSn == 0; }
    bool hasLng() const { return !std::isnan(lng); }
    bool hasHeight() const { return !std::isnan(height); }
};

} // namespace pelmora

Q_DECLARE_METATYPE(pelmora::ExamStats)
Q_DECLARE_METATYPE(pelmora::RotationBase)
Q_DECLARE_METATYPE(pelmora::PathFollowingBase)
