#pragma once

// The training screen's world for tests: the exam world (clock, field, progress, telemetry) with
// the service side (fake network, field and reference stores), one exam session, the exam track
// and the training session, wired as the composition root wires them.

#include "ExamWorld.h"
#include "app/Toasts.h"
#include "practical/ExamSession.h"
#include "practical/ExamTrack.h"
#include "practical/FieldStore.h"
#include "practical/TrainingSession.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"
#include "service/ServiceWorld.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTest>

namespace examtest {

inline QJsonObject page(const QJsonArray &records) { return {{"data", QJsonObject{{"records", records}}}}; }

struct TrainingWorld : ExamWorld {
    testsupport::ServiceWorld service;
    DroneStore drones{service.rest, service.session};
    CommonStore common{service.rest, drones};
    FieldStore fields{service.rest};
    Toasts toasts{clock};
    ExamSession session{clock, link, field, progress};
    ExamTrack track{link, progress};
    TrainingSession training{fields, common, field, session, track, toasts};

    TrainingWorld() : ExamWorld(5, true, false)
    {
        QObject::connect(&session, &ExamSession::pathFollowingTrackReset, &track, &ExamTrack::resetPathFollowingTrack);
        service.signIn("teacher", QJsonObject{{"user", QJsonObject{{"id", 7}, {"roles", QJsonArray{}}}}});
        common.getEnvGradeList();
        pending("/train/v1/envs")->respond(200, QJsonObject{{"data", QJsonArray{
            QJsonObject{{"id", 3}, {"gradeName", "无风"}}, QJsonObject{{"id", 4}, {"gradeName", "有风"}}}}});
    }

    // A field record over the exam world's field, centres in WGS-84.
    QJsonObject record(int id = 1) const
    {
        const JudgeField f = judgeField();
        return {{"id", id}, {"circle1Lng", f.circle1Lng}, {"circle1Lat", f.circle1Lat}, {"circle2Lng", f.circle2Lng},
                {"circle2Lat", f.circle2Lat}, {"envGradeId", 4}, {"licenseGradeId", 2}};
    }

    testsupport::FakeReply *pending(const QString &path) const { return service.network.pending(path).value(0); }
    QList<testsupport::FakeReply *> standardsRequests() const { return service.network.pending("/train/v1/exams"); }
    // Answers the standards request of this type.
    void answerStandards(const QString &type, int status, const QJsonArray &entries = {})
    {
        for (auto *r : standardsRequests()) {
            if (r->query("type") == type) {
                r->respond(status, status == 200 ? page(entries) : QJsonObject{{"code", status}, {"msg", "错误"}});
                return;
            }
        }
        QFAIL("no such standards request");
    }
    // The next turn of the event loop.
    static void turn() { QCoreApplication::sendPostedEvents(); }
};

} // namespace examtest
