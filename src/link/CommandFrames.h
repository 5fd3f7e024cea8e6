#pragma once

#include "link/Telemetry.h"

#include <QString>

// Command frames {"type": MAVLink message id, "payload": {...}} addressed to the linked vehicle.
// Payload fields appear in the order the service documents; fields not listed are absent.
namespace pelmora::frames {

QString paramRequestList(const VehicleHeader &target);
QString paramRequestRead(const VehicleHeader &target, const QString &paramId);
QString paramSet(const VehicleHeader &target, const QString &paramId, double value, int typeCode);
QString motorTest(const VehicleHeader &target, int motor, double throttle, double durationSec);
// start: true starts the RC calibration, false finishes it.
QString rcCalibration(const VehicleHeader &target, bool start);
QString levelCalibration(const VehicleHeader &target);
QString compassCalibration(const VehicleHeader &target);

} // namespace pelmora::frames
