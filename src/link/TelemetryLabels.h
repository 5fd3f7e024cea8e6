#pragma once

#include <QString>
#include <QVariant>

// Display labels of the values the flight controller reports.
namespace pelmora::labels {

// Flight-mode name of a CustomMode value; "" when it has none.
QString flightMode(double customMode);
// Label of a MAV_STATE enumerator name; "" when it has none.
QString systemStatus(const QString &mavState);
// Label of a GPS fix: a GPS_FIX_TYPE name, or a number 0..5; "" when it has none.
QString gpsFixByName(const QString &name);
QString gpsFixByNumber(double fixType);
// Stage number 0..4 of a compass-calibration stage name; 0 when it has none.
int magCalibStage(const QString &name);

} // namespace pelmora::labels
