// The simulated drone's two costs:
// - stick to telemetry: a stick moved at every phase of the frame timers (1 ms apart, virtual
//   time), until the drone link's decoded attitude shows it; the worst case is printed, plus the
//   stick input's own poll period, which comes on top for a transmitter;
// - its CPU: the drone at 200 Hz physics with the link decoding its frames and the sticks set every
//   5 ms (as the input poll does), on the real clock for some seconds, against an event loop running
//   the same 5 ms timer alone, in the same run.
//
// bench_simflight [seconds]   (default 5)

#include "app/ManualClock.h"
#include "app/QtClock.h"
#include "link/DroneLinkStore.h"
#include "simflight/SimulatedDrone.h"
#include "simflight/SimulatedLinkSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <ctime>

using namespace pelmora;

namespace {

constexpr qint64 kInputPollMs = 5;
const geo::LngLat kTakeOff{118.84700, 32.07700};

struct World {
    explicit World(Clock &clock) : drone(clock), link(clock, [&] { return std::make_unique<SimulatedLinkSocket>(clock, drone); })
    {
        drone.placeAt(kTakeOff);
        drone.setMode(vehiclemodel::FlightMode::PositionHold);
        drone.start();
        link.connect(SimulatedDrone::serial());
    }
    SimulatedDrone drone;
    DroneLinkStore link;
};

// Milliseconds from a stick change at the given phase until the link shows the attitude moving.
qint64 stickToTelemetry(qint64 phaseMs)
{
    ManualClock clock;
    World w(clock);
    clock.advance(2000 + phaseMs);
    w.drone.arm();
    w.drone.setSticks({0, 0, 0, 0.5});
    clock.advance(3000); // airborne, steady
    const double before = w.link.attitude().pitch;
    w.drone.setSticks({0, 1, 0, 0});
    for (qint64 t = 1; t <= 200; ++t) {
        clock.advance(1);
        if (w.link.attitude().pitch != before)
            return t;
    }
    return -1;
}

double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

// Share of one core the event loop used over `seconds`, with `work` set up beforehand.
double coreShare(int seconds, const std::function<void()> &setUp)
{
    setUp();
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return 100.0 * (cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("pelmora.*=false"));
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    qint64 worst = 0;
    for (qint64 phase = 0; phase < 20; ++phase)
        worst = std::max(worst, stickToTelemetry(phase));
    std::printf("stick to telemetry %lld ms\n", static_cast<long long>(worst + kInputPollMs));
    std::printf("  (physics and frames %lld ms worst over 20 phases, plus the %lld ms input poll)\n",
                static_cast<long long>(worst), static_cast<long long>(kInputPollMs));

    QtClock clock;
    TimerHandle poll;
    const double baseline = coreShare(seconds, [&] { poll = clock.every(kInputPollMs, [] {}); });
    poll.cancel();

    auto world = std::make_unique<World>(clock);
    double phase = 0;
    const double simulated = coreShare(seconds, [&] {
        world->drone.arm();
        poll = clock.every(kInputPollMs, [&] {
            phase += 0.01;
            world->drone.setSticks({0.3 * std::sin(phase), 0.3 * std::cos(phase), 0.2, 0.1});
        });
    });
    poll.cancel();
    std::printf("simulated drone %.1f %% of one core\n", simulated);
    std::printf("  (an event loop with the 5 ms poll alone: %.1f %%; ratio %.1f)\n", baseline,
                baseline > 0 ? simulated / baseline : 0.0);
    return 0;
}
