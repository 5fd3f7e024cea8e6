#pragma once

#include "practical/ExamSample.h"

#include <QObject>

namespace pelmora {

class DroneLinkStore;
class PraxisFlightExam;
struct Attitude;
struct Position;

// Feeds the drone link's telemetry to an exam machine: every replacement of `position` or
// `attitude` (emptied ones included) becomes a sample for the monitors and the take-off check.
class LinkExamFeed : public QObject {
    Q_OBJECT
public:
    LinkExamFeed(DroneLinkStore &link, PraxisFlightExam &exam, QObject *parent = nullptr);

    static PositionSample sampleOf(const Position &p);
    static AttitudeSample sampleOf(const Attitude &a);
};

} // namespace pelmora
