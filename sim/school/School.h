#pragma once

#include "auth/Account.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSqlDatabase>
#include <optional>

namespace sim {

struct SimSettings;

struct Drone {
    qint64 id = 0;
    QString sn;
    QString name;
    qint64 teacherId = 0;
    bool isOnline = false;
};

struct FieldRecord {
    qint64 id = 0;
    QString name;
    qint64 envGradeId = 0;
    QString envGradeName;
    qint64 licenseGradeId = 0;
    double circle1Lng = 0, circle1Lat = 0; // WGS-84 degrees
    double circle2Lng = 0, circle2Lat = 0;
    QString imageUrl;
    // From the exam standards of the field's grades; NaN when no standard exists.
    double radius = qQNaN();    // "8字圆圈半径", metres
    double hOffset = qQNaN();   // "8字水平偏差阈值"
    double midHOffset = qQNaN(); // "自旋水平偏差阈值"
};

struct StandardQuery {
    qint64 licenseId = 0; // 0: any
    QString envGrade;     // grade name; empty: any
    QString type;         // empty: any
    QString name;         // empty: any
};

// The training school's state in SQLite under the data folder: accounts, grades, exam standards, drones,
// fields, route templates and questions, answers, return-trip records and uploaded files.
class School : public QObject {
    Q_OBJECT
public:
    explicit School(QObject *parent = nullptr);
    ~School() override;

    // Opens (or creates) "<dataDir>/school.sqlite"; seeds the demo school when empty or when reseed is set.
    bool open(const QString &dataDir, const SimSettings &settings, bool reseed, QString *error);
    QSqlDatabase db() const { return m_db; }
    QString dataDir() const { return m_dataDir; }

    // Accounts
    std::optional<Account> account(Role role, qint64 id) const;
    std::optional<Account> accountByLogin(Role role, const QString &login) const;
    // Teacher phone or student serial.
    std::optional<Account> accountByAnyLogin(const QString &login) const;
    bool checkPassword(Role role, qint64 id, const QString &password) const;
    void setWechatBound(Role role, qint64 id, bool bound);
    QList<Account> studentsOfTeacher(qint64 teacherId) const;

    // Drones
    std::optional<Drone> droneBySn(const QString &sn) const;
    std::optional<Drone> droneById(qint64 id) const;
    QList<Drone> dronesOfTeacher(qint64 teacherId) const;
    QList<Drone> allDrones() const;
    void setDroneOnline(const QString &sn, bool online);

    // Grades and exam standards
    QJsonArray licenseGrades() const;
    QJsonArray envGrades() const;
    QJsonArray examStandards(const StandardQuery &query) const;
    // Value of the first matching standard, ordered by licence grade.
    std::optional<double> standardValue(const StandardQuery &query) const;

    // Training fields
    std::optional<FieldRecord> field(qint64 id) const;

    // Return-trip records. create stores the record and announces it with returnTripCreated.
    struct ReturnTripInput {
        qint64 droneId = 0;
        double homeLng = 0, homeLat = 0, lostLng = 0, lostLat = 0, lostHeight = 0;
        qint64 teacherId = 0;
        qint64 studentId = 0; // 0: none
        int trainType = 0;
    };
    QJsonObject createReturnTrip(const ReturnTripInput &input);
    // The judged outcome of an exercise (isPass of the listed record).
    void setReturnTripResult(qint64 recordId, bool isPass);

    // JSON views used by the REST layer
    static QJsonObject droneJson(const Drone &d);
    QJsonObject accountJson(const Account &a) const;

signals:
    // A return-trip record was stored; record holds its JSON form (id, droneId, homeLng, homeLat, lostLng,
    // lostLat, lostHeight, teacherId, studentId, trainType, createTime).
    void returnTripCreated(const QString &droneSn, const QJsonObject &record);

private:
    QSqlDatabase m_db;
    QString m_connection;
    QString m_dataDir;
};

} // namespace sim
