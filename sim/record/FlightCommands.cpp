#include "record/FlightCommands.h"

#include <cstdio>

namespace sim {

// Placeholder until the flight recorder lands (owned by the drone side).
int runFlightCommand(const QStringList &args)
{
    std::fprintf(stderr, "pelmora-sim %s: not available yet\n", qPrintable(args.value(0)));
    return 2;
}

} // namespace sim
