#pragma once

#include <QStringList>

namespace sim {

// The "record" and "flights" subcommands of pelmora-sim; args start with the subcommand name.
// Returns the process exit code.
int runFlightCommand(const QStringList &args);

} // namespace sim
