#pragma once

#include "app/Clock.h"
#include "planning/Countdown.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace pelmora {

class CommonStore;
class PathPlanningStore;
class SessionStore;
class SharedValues;
class Toasts;

// One route-planning training run, from opening the screen to leaving it: one minute of reading,
// then six of answering (on the injected clock), the route configuration form with its rules,
// and the submission (cover picture upload, then the answer with WGS-84 points). The verdict
// comes back as `verdict`; once submitted (or refused as already answered) the form is locked
// and the running countdown paused.
class PlanningRun : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged) // "reading" or "answering"
    Q_PROPERTY(bool timeUp READ timeUp NOTIFY phaseChanged)
    Q_PROPERTY(bool submitted READ submitted NOTIFY submittedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(qint64 beginTime READ beginTime NOTIFY phaseChanged)
    Q_PROPERTY(pelmora::Countdown *reading READ reading CONSTANT)
    Q_PROPERTY(pelmora::Countdown *answering READ answering CONSTANT)
    // The form: speeds (numbers, null while empty), turning method, closure.
    Q_PROPERTY(QVariant horizontal READ horizontal WRITE setHorizontal NOTIFY formChanged)
    Q_PROPERTY(QVariant vertical READ vertical WRITE setVertical NOTIFY formChanged)
    Q_PROPERTY(QString swerve READ swerve WRITE setSwerve NOTIFY formChanged)
    Q_PROPERTY(bool closed READ closed WRITE setClosed NOTIFY formChanged)
    // Field messages on show, by key ("horizontal", "vertical", "swerve").
    Q_PROPERTY(QVariantMap messages READ messages NOTIFY messagesChanged)
    // The three turning methods, in order.
    Q_PROPERTY(QStringList turningMethods MEMBER kTurningMethods CONSTANT)
public:
    static constexpr int kReadingSeconds = 60;
    static constexpr int kAnsweringSeconds = 360;
    static constexpr int kAlreadyAnswered = 500131;
    static inline const QString kCoverKind = QStringLiteral("path-planning-cover");
    static inline const QStringList kTurningMethods{QStringLiteral("停止转弯"), QStringLiteral("协调转弯"),
                                                    QStringLiteral("不转弯")};

    // wallNow: milliseconds since the epoch (begin and finish times).
    PlanningRun(Clock &clock, PathPlanningStore &store, CommonStore &common, SessionStore &session, Toasts &toasts,
                SharedValues &shared, std::function<qint64()> wallNow, QObject *parent = nullptr);

    // The answer: route points [{lng, lat, height, stay}, …] (GCJ-02, take-off point first)
    // become the WGS-84 start point and `points` without it; setting is the form.
    static QJsonObject buildAnswer(qint64 questionId, qint64 beginTime, qint64 finishedTime, const QString &imageUrl,
                                   const QVariantList &route, const QJsonObject &setting);

    QString phase() const { return m_answering ? QStringLiteral("answering") : QStringLiteral("reading"); }
    bool timeUp() const { return m_timeUp; }
    bool submitted() const { return m_submitted; }
    bool busy() const { return m_busy; }
    qint64 beginTime() const { return m_beginTime; }
    Countdown *reading() { return &m_reading; }
    Countdown *answering() { return &m_answeringBar; }
    QVariant horizontal() const { return m_horizontal; }
    QVariant vertical() const { return m_vertical; }
    QString swerve() const { return m_swerve; }
    bool closed() const { return m_closed; }
    QVariantMap messages() const { return m_messages; }
    void setHorizontal(const QVariant &value);
    void setVertical(const QVariant &value);
    void setSwerve(const QString &value);
    void setClosed(bool closed);
    // The form as the answer's `setting`.
    QJsonObject setting() const;

    // Opening the screen for a question: begin time now, reading starts, "isSubmitted" false.
    // Returns this opening's number.
    Q_INVOKABLE int open(const QVariant &questionId);
    // Leaving it: countdowns stop, "isSubmitted" removed. Closes the given opening (0: the current
    // one); a screen that leaves after the next one has opened closes nothing.
    Q_INVOKABLE void close(int opening = 0);
    // Checks one field as its input loses focus ("horizontal", "vertical", "swerve").
    Q_INVOKABLE void checkField(const QString &key);
    Q_INVOKABLE bool validate();
    // The switch "闭合航线" turned to on: the value the route editor takes. Closing a route that
    // cannot close shows "航点数必须在2个以上" and gives false.
    Q_INVOKABLE bool requestClosed(bool on, bool closeable);
    // The exit button: a student leaves a route with waypoints only after submitting;
    // otherwise "请完成答题" and false.
    Q_INVOKABLE bool mayLeave(int pointCount);
    // Submits the route (GCJ-02 points, take-off first) with the map's picture (a data address).
    // Teachers never submit.
    Q_INVOKABLE void submit(const QString &mapDataUrl, const QVariantList &route);

signals:
    void phaseChanged();
    void submittedChanged();
    void busyChanged();
    void formChanged();
    void messagesChanged();
    // The service's judgement: passed, or the reasons for failing.
    void verdict(bool isPass, const QStringList &reasons);

private:
    QString fieldError(const QString &key) const;
    void setMessages(const QVariantMap &messages);
    void setBusy(bool busy);
    void markSubmitted();
    void sendAnswer(const QString &imageUrl, const QVariantList &route);

    PathPlanningStore &m_store;
    CommonStore &m_common;
    SessionStore &m_session;
    Toasts &m_toasts;
    SharedValues &m_shared;
    std::function<qint64()> m_wallNow;
    Countdown m_reading;
    Countdown m_answeringBar;
    QVariant m_questionId;
    bool m_open = false;
    int m_opening = 0;
    bool m_answering = false;
    bool m_timeUp = false;
    bool m_submitted = false;
    bool m_busy = false;
    qint64 m_beginTime = 0;
    QVariant m_horizontal;
    QVariant m_vertical;
    QString m_swerve;
    bool m_closed = false;
    QVariantMap m_messages;
};

} // namespace pelmora
