#pragma once

#include "link/DroneLinkStore.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

namespace pelmora {

// The pilot's radio as the flight controller receives it: stick values of channels 1..4 and
// switch positions of channels 1..16, derived from the link's RC_CHANNELS data.
class RcInput : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::DroneLinkStore *link READ link WRITE setLink NOTIFY linkChanged)
    // c1..c4 (index 0..3).
    Q_PROPERTY(QVariantList sticks READ sticks NOTIFY channelsChanged)
    // Positions of channels 1..16 (index 0..15): 0 none, 1, 2, 3.
    Q_PROPERTY(QVariantList switches READ switches NOTIFY channelsChanged)
public:
    static constexpr double LowSwitch = 1333.33;
    static constexpr double HighSwitch = 1666.66;
    enum StickMode { Japan = 1, America = 2 };

    // Raw channel value of "Chan<n>Raw"; 0 when missing.
    static double raw(const QJsonObject &channels, int channel);
    // (raw − 1000) / 1000 rounded to two decimals; 0 (or missing) counts as 1000; not clamped.
    static double stickValue(double raw);
    static int switchPosition(double raw);
    // {left: {v, h, texts: [top, bottom, left, right]}, right: {...}} for c = [c1..c4].
    static QVariantMap mapping(int mode, const QList<double> &c);

    explicit RcInput(QObject *parent = nullptr);

    DroneLinkStore *link() const { return m_link; }
    void setLink(DroneLinkStore *link);
    QVariantList sticks() const;
    QVariantList switches() const;
    // The two stick displays for a stick mode over the current channels (NOTIFY: channelsChanged).
    Q_INVOKABLE QVariantMap sticksFor(int mode) const;

signals:
    void linkChanged();
    void channelsChanged();

private:
    QList<double> stickList() const;
    QJsonObject channels() const { return m_link ? m_link->rcChannels() : QJsonObject(); }

    QPointer<DroneLinkStore> m_link;
};

} // namespace pelmora
