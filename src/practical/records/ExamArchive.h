#pragma once

#include "app/Clock.h"
#include "practical/records/ExamRecord.h"

#include <QJsonObject>
#include <memory>

namespace pelmora {

class DroneLinkStore;
class ExamProgress;
class ExamRecorder;
class ExamSession;
class FieldLayer;
class ExamRecordDb;
class ExamReplay;
class ExamRecordStore;
class SessionStore;
class Toasts;
class TrainingSession;

// The kept exams of this station, built once by the composition root: the database in the data
// folder, the recorder on the live exam session, the list for the training-record tab and its
// replay. Problems with the database are told as warning toasts when it is opened.
class ExamArchive {
public:
    struct Parts {
        Clock &clock;
        DroneLinkStore &link;
        ExamProgress &progress;
        ExamSession &session;
        SessionStore &account;
        TrainingSession &training;
        FieldLayer &field;
        Toasts &toasts;
    };
    // Exports go to folders below exportRoot. The database is opened by openDatabase() or by its
    // first use, whichever comes first.
    ExamArchive(const Parts &parts, const QString &dataFolder, const QString &exportRoot);
    ~ExamArchive();
    // Opens the database (storing what a crashed exam left) and tells its problems as toasts.
    void openDatabase();

    ExamRecordDb &db() { return *m_db; }
    ExamRecorder &recorder() { return *m_recorder; }
    ExamRecordStore &store() { return *m_store; }
    ExamReplay &replay() { return *m_replay; }

    // Who, which drone and which field, for an exam beginning now.
    static ExamRecordInfo context(const SessionStore &account, const DroneLinkStore &link, const QJsonObject &fieldRecord,
                                  const FieldLayer &field);
    // The field as pelmora-judge --field reads it: the record's centres (WGS-84) and the standards
    // on the field layer, with the record's id and name.
    static QByteArray fieldJson(const QJsonObject &fieldRecord, const FieldLayer &field);

private:
    Toasts &m_toasts;
    std::unique_ptr<ExamRecordDb> m_db;
    std::unique_ptr<ExamRecordStore> m_store;
    std::unique_ptr<ExamRecorder> m_recorder;
    std::unique_ptr<ExamReplay> m_replay;
};

} // namespace pelmora
