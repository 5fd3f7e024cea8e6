/*
 * Turns each change signal of the link store into a sample read from the store's current value and
 * passes it to the exam.
 */
#include "practical/LinkExamFeed.h"

#include "link/DroneLinkStore.h"
#include "practical/PraxisFlightExam.h"

namespace pelmora {

LinkExamFeed::LinkExamFeed(DroneLinkStore &link, PraxisFlightExam &exam, QObject *parent) : QObject(parent)
{
    // The lambda holds plain references, so the exam must outlive this feed.
    connect(&link, &DroneLinkStore::positionChanged, this, [&link, &exam] { exam.onPosition(sampleOf(link.position())); });
    connect(&link, &DroneLinkStore::attitudeChanged, this, [&link, &exam] { exam.onAttitude(sampleOf(link.attitude())); });
}

PositionSample LinkExamFeed::sampleOf(const Position &p)
{
    return PositionSample{p.lng, p.lat, p.height, p.sx, p.sy};
}

AttitudeSample LinkExamFeed::sampleOf(const Attitude &a)
{
    return AttitudeSample{a.yaw, a.yawSpeed};
}

} // namespace pelmora
