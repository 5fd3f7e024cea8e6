#pragma once

#include <QStringList>

namespace sim {

// "pelmora-sim scan <base URL> <scene id> <account>": plays the phone that scans a sign-in QR code, through
// the running simulator's control interface. account is a teacher's phone or a student's serial.
int runScanCommand(const QStringList &args);

} // namespace sim
