#pragma once

#include "app/Clock.h"
#include "link/RetryTracker.h"
#include "link/Telemetry.h"

#include <QFuture>
#include <QPromise>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pelmora {

// Commands to the linked vehicle and the parameter service. Every operation needs an open link
// and a known vehicle identity, else it fails at once with "请保证无人机连接正常" (a ServiceError
// with that msg) and sends nothing; a frame the link refuses fails the same way. Writes and
// commands complete once sent; readParam completes
// with the next PARAM_VALUE for its name, repeating its request 3 times 1000 ms apart.
// A read nobody answers fails (a ServiceError without msg) 1000 ms after its last request, and
// reads still waiting when the commands go fail too.
class VehicleCommands {
public:
    static constexpr qint64 ReadRepeatMs = 1000;
    static constexpr int ReadRepeats = 3;

    // target: the vehicle to address when the link is open and its identity known, else nullopt.
    // send: sends one text frame on the link.
    VehicleCommands(Clock &clock, std::function<std::optional<VehicleHeader>()> target,
                    std::function<bool(const QString &)> send);
    ~VehicleCommands();

    QFuture<void> requestParamList();
    QFuture<ParamEntry> readParam(const QString &name);
    QFuture<void> updateParam(const QString &name, double value, int typeCode);
    QFuture<void> motorTest(int motor, double throttle, double durationSec = 3);
    QFuture<void> rcCalibration(bool start);
    QFuture<void> levelCalibration();
    QFuture<void> compassCalibration();

    // Every PARAM_VALUE, after `params` holds it: completes the reads waiting for name.
    void paramArrived(const QString &name, const ParamEntry &entry);

    const RetryTracker &retryTracker() const { return m_retry; }

private:
    using Promise = std::shared_ptr<QPromise<ParamEntry>>;

    QFuture<void> sendOnce(const std::function<QString(const VehicleHeader &)> &makeFrame);
    void repeatRead(const QString &name);
    void requestRead(const QString &name, const VehicleHeader &target);
    void failUnanswered(const QString &name);

    Clock &m_clock;
    std::function<std::optional<VehicleHeader>()> m_target;
    std::function<bool(const QString &)> m_send;
    RetryTracker m_retry;
    std::unordered_map<QString, std::vector<Promise>> m_waits;
    std::unordered_map<QString, TimerHandle> m_giveUps;
};

} // namespace pelmora
