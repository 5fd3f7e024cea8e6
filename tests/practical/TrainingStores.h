#pragma once

// The training world's stores as the screens receive them, with the exam recorder following the
// exam session as the composition root wires it.

#include "TrainingWorld.h"
#include "practical/records/ExamRecorder.h"
#include "shell/Stores.h"

namespace examtest {

inline void exposeTraining(TrainingWorld &w, pelmora::ExamRecorder &recorder, pelmora::Stores &stores)
{
    stores.toasts = &w.toasts;
    stores.fieldLayer = &w.field;
    stores.fieldStore = &w.fields;
    stores.common = &w.common;
    stores.link = &w.link;
    stores.examProgress = &w.progress;
    stores.examSession = &w.session;
    stores.examTrack = &w.track;
    stores.training = &w.training;
    stores.examRecorder = &recorder;
    QObject::connect(&w.session, &pelmora::ExamSession::runningChanged, &recorder,
                     [&w, &recorder] { w.session.isRunning() ? recorder.sessionBegan() : recorder.sessionEnded(); });
    w.fields.updateFieldDetail(w.record());
}

} // namespace examtest
