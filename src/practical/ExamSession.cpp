#include "practical/ExamSession.h"

#include "practical/ExamMonitors.h"
#include "practical/ExamProgress.h"
#include "practical/LinkExamFeed.h"
#include "practical/PraxisFlightExam.h"

#include <QPointer>

namespace pelmora {

// One exam: monitors, chart and feed, built in that order and destroyed in the reverse one (the
// chart stops when it goes).
struct ExamSession::Run {
    Run(Clock &clock, DroneLinkStore &link, const FieldLayer &field, ExamProgress &progress)
        : monitors(clock, field, progress), exam(clock, monitors, progress), feed(link, exam)
    {
    }
    ExamMonitors monitors;
    PraxisFlightExam exam;
    LinkExamFeed feed;
};

ExamSession::ExamSession(Clock &clock, DroneLinkStore &link, FieldLayer &field, ExamProgress &progress,
                         QObject *parent)
    : QObject(parent), m_clock(clock), m_link(link), m_field(field), m_progress(progress)
{
}

ExamSession::~ExamSession() = default;

void ExamSession::begin()
{
    m_run.reset(); // the chart stops as it goes
    m_progress.clearPrompt();
    m_run = std::make_unique<Run>(m_clock, m_link, m_field, m_progress);
    m_run->exam.setResetPathFollowingTrack([this] { emit pathFollowingTrackReset(); });
    m_run->exam.setRecordService([this, serial = ++m_runSerial](const QString &service, std::function<void(bool)> reply) {
        const qint64 asked = m_clock.now();
        auto answer = [session = QPointer<ExamSession>(this), serial, service, asked, reply = std::move(reply)](bool ok) {
            if (!session || session->m_runSerial != serial || !session->m_run)
                return; // the run that asked has ended
            emit session->recordServiceAnswered(service, session->m_clock.now() - asked);
            reply(ok);
        };
        m_recordService ? m_recordService(service, std::move(answer)) : answer(true);
    });
    m_run->exam.start();
    emit runningChanged();
}

void ExamSession::end()
{
    if (!m_run)
        return;
    m_run.reset(); // the chart stops as it goes
    emit runningChanged();
}

void ExamSession::leave()
{
    end();
    m_progress.updateStage(QStringLiteral("空闲中"));
}

} // namespace pelmora
