#pragma once

// The world of the record screens' scenes and Qt Quick tests: the training world (virtual time,
// fake network) with the exam archive's parts on a database in a temporary folder, the router,
// the registry and map services without tiles. QML reaches it as the "RecordsWorld" singleton.

#include "TrainingStores.h"
#include "app/Router.h"
#include "map/MapServices.h"
#include "map/NamedObjectRegistry.h"
#include "practical/records/ExamRecordDb.h"
#include "practical/records/ExamRecordStore.h"
#include "practical/records/ExamRecorder.h"
#include "practical/records/ExamReplay.h"
#include "shell/Stores.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

namespace recordstest {

class RecordsWorld : public QObject {
    Q_OBJECT
    Q_PROPERTY(pelmora::Stores *stores READ storesObject CONSTANT)
public:
    RecordsWorld()
    {
        stores.router = &router;
        stores.registry = &registry;
        stores.mapServices = &services;
        stores.session = &w.service.session;
        stores.examRecords = &records;
        stores.examReplay = &replay;
        examtest::exposeTraining(w, recorder, stores);
        QObject::connect(&recorder, &pelmora::ExamRecorder::recordsChanged, &records, &pelmora::ExamRecordStore::refresh);
        context.droneSn = QStringLiteral("PLM24A0001");
        context.fieldId = QStringLiteral("1");
        context.fieldName = QStringLiteral("一号场");
        context.teacherId = QStringLiteral("7");
        context.fieldJson = fieldJson();
        // Wall time moves with the virtual clock.
        recorder.setWallClock([this] { return qint64(1'765'000'000'000) + w.clock.now(); });
    }
    pelmora::Stores *storesObject() { return &stores; }

    // Two kept exams flown on a machine of the world's own: 李雷 passes, 韩梅梅 fails three times.
    Q_INVOKABLE void keepTwoExams()
    {
        recorder.sessionBegan();
        w.newExam();
        context.studentId = QStringLiteral("21");
        context.studentName = QStringLiteral("李雷");
        w.hold(0, -10, 0, 0, 1000);
        w.takeOffIntoSpin();
        w.spin();
        w.figureEight();
        w.hold(0, -10, 0, 0, 3000);
        context.studentId = QStringLiteral("22");
        context.studentName = QStringLiteral("韩梅梅");
        w.hold(0, -3, 0, 0, 200);
        w.hold(0, -3, 2, 0, 60500);
        w.hold(0, 0, 2, 0, 500);
        w.hold(0, 0, 2, 0, 60500);
        w.spin();
        w.figureEight(1, 4);
        w.hold(0, -10, 0, 0, 3000);
        recorder.sessionEnded();
        w.feed.reset();
        w.exam.reset();
        records.refresh();
    }
    // The standards of the training screen's field, answered.
    Q_INVOKABLE void answerStandards()
    {
        w.answerStandards(QStringLiteral("8字"), 200,
                          QJsonArray{QJsonObject{{"name", "8字圆圈半径"}, {"value", 5}}, QJsonObject{{"name", "8字水平偏差阈值"}, {"value", 1}}});
        w.answerStandards(QStringLiteral("自旋"), 200, QJsonArray{QJsonObject{{"name", "自旋水平偏差阈值"}, {"value", 2}}});
        examtest::TrainingWorld::turn();
    }
    // In the open training screen: the centre bucket is missed (a fault point), then the spin begins.
    Q_INVOKABLE void flyBucketFault()
    {
        w.hold(0, -3, 0, 0, 200);
        w.hold(0, -3, 2, 0, 60500);
        w.hold(0, 0, 2, 0, 500);
        w.spin(36);
    }
    Q_INVOKABLE qint64 newestId() const { return db.list().isEmpty() ? 0 : db.list().first().id; }
    Q_INVOKABLE qint64 recordCount() const { return db.list().size(); }
    Q_INVOKABLE void advance(int ms) { w.clock.advance(ms); }

    QByteArray fieldJson() const
    {
        const pelmora::JudgeField f = w.judgeField();
        return QJsonDocument(QJsonObject{{"circle1Lng", f.circle1Lng}, {"circle1Lat", f.circle1Lat},
                                         {"circle2Lng", f.circle2Lng}, {"circle2Lat", f.circle2Lat},
                                         {"radius", f.radius}, {"hOffset", f.hOffset}, {"midHOffset", f.midHOffset}})
            .toJson();
    }

    QTemporaryDir dir;
    examtest::TrainingWorld w;
    pelmora::Router router;
    pelmora::NamedObjectRegistry registry;
    QNetworkAccessManager network;
    pelmora::MapServices services{w.clock, network, dir.filePath(QStringLiteral("tiles")), QString()};
    mutable pelmora::ExamRecordDb db{pelmora::ExamRecordDb::fileIn(dir.path())};
    pelmora::ExamRecordInfo context;
    pelmora::ExamRecorder recorder{w.clock, w.link, w.progress, &db, [this] { return context; }};
    pelmora::ExamRecordStore records{db, w.toasts, [] { return pelmora::ExamRecordStore::Viewer{}; }, dir.filePath(QStringLiteral("exports"))};
    pelmora::ExamReplay replay{w.clock, db, w.field, records};
    pelmora::Stores stores;
};

} // namespace recordstest
