#pragma once

#include "app/Clock.h"
#include "emergency/ReturnTrack.h"
#include "emergency/ReturnZones.h"
#include "emergency/StudentQueue.h"

#include <QJsonArray>
#include <QObject>
#include <QStringList>
#include <functional>

namespace pelmora {

class CommonStore;
class DroneLinkStore;
class DroneStore;
class RecordStore;
class SimulatedFlight;
class SessionStore;
class StudentStore;
class Toasts;
class UiBus;

// The emergency-return exercise behind the training screen, one for the application: opened and
// closed with the screen, it simulates the loss of the position display by recording an attempt
// with the service, follows the service's prompts, countdown, reappearance and error points from
// the drone link, keeps the zones, the return track and the student queue, and sends the UI events
// of the lost state ("show-lost-bg"/"hide-home-dir", "hide-lost-bg"/"show-home-dir").
class ReturnTraining : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool lost READ isLost NOTIFY lostChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool returning READ isReturning NOTIFY returningChanged)
    Q_PROPERTY(QString broadcast READ broadcast NOTIFY broadcastChanged)
    Q_PROPERTY(QStringList errorList READ errorList NOTIFY errorListChanged)
    // Whole seconds of the service's countdown; -1 while the bar is hidden (latest timeTicker not above 0).
    Q_PROPERTY(int countdownSeconds READ countdownSeconds NOTIFY countdownSecondsChanged)
    Q_PROPERTY(int opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(pelmora::ReturnZones *zones READ zones CONSTANT)
    Q_PROPERTY(pelmora::ReturnTrack *track READ track CONSTANT)
    Q_PROPERTY(pelmora::StudentQueue *queue READ queue CONSTANT)
public:
    static constexpr int kConnectToastMs = 8000;
    static constexpr qint64 kAfterResultMs = 1000;
    static constexpr int kTrainType = 2;

    ReturnTraining(Clock &clock, DroneLinkStore &link, SessionStore &session, DroneStore &drones, CommonStore &common,
                   RecordStore &records, StudentStore &students, Toasts &toasts, UiBus &bus,
                   QObject *parent = nullptr);
    ~ReturnTraining() override;

    // While this simulated flight is active the exercise is the drill on the simulated drone: judged
    // in the station, with nothing asked of or recorded by the training service.
    void setSimulation(SimulatedFlight *flight) { m_simulation = flight; }
    // Speaks a prompt's text through the voice prompter's queue.
    void setSpeech(std::function<void(const QString &)> speech) { m_speech = std::move(speech); }

    bool isLost() const { return m_lost; }
    bool isBusy() const { return m_busy; }
    bool isReturning() const { return m_returning; }
    QString broadcast() const { return m_broadcast; }
    QStringList errorList() const { return m_errors; }
    int countdownSeconds() const;
    int opening() const { return m_open ? m_opening : 0; }
    ReturnZones *zones() { return &m_zones; }
    ReturnTrack *track() { return &m_track; }
    StudentQueue *queue() { return &m_queue; }

    // Opening of the screen: fresh screen state, the connection check, the standards, and for a
    // user who is not a student the students and today's records. Returns this opening's number.
    Q_INVOKABLE int open();
    // Leaving the screen (0: the current opening; an older one closes nothing): the zones are hidden
    // and the lost state ends; the track stays.
    Q_INVOKABLE void close(int opening = 0);
    // The button "模拟位置丢失".
    Q_INVOKABLE void simulateLoss();

signals:
    void lostChanged();
    void busyChanged();
    void returningChanged();
    void broadcastChanged();
    void errorListChanged();
    void countdownSecondsChanged();
    void openingChanged();

private:
    bool simulating() const;
    void startSimulatedDrill();
    bool checkConnection();
    void loadStandards(int opening);
    void loadQueue(int opening);
    void followAccount();
    void onLink();
    // From the loss being sent until the attempt ends: no second loss meanwhile.
    bool underWay() const { return m_busy || m_lost || m_returning; }
    void applyStandards(const QJsonArray &entries);
    void onPrompt();
    void onReappear();
    void onErrorPoint();
    void onHome();
    void endAttempt();
    void showFailure(int opening, const QString &msg);
    void setLost(bool lost);
    void setBusy(bool busy);
    void setReturning(bool returning);
    void setBroadcast(const QString &text);
    void setErrors(const QStringList &errors);
    bool current(int opening) const { return m_open && opening == m_opening; }

    SimulatedFlight *m_simulation = nullptr;
    Clock &m_clock;
    DroneLinkStore &m_link;
    SessionStore &m_session;
    DroneStore &m_drones;
    CommonStore &m_common;
    RecordStore &m_records;
    StudentStore &m_students;
    Toasts &m_toasts;
    UiBus &m_bus;
    std::function<void(const QString &)> m_speech;
    ReturnZones m_zones;
    ReturnTrack m_track;
    StudentQueue m_queue;
    bool m_open = false;
    int m_opening = 0;
    bool m_lost = false;
    bool m_busy = false;
    bool m_returning = false;
    QString m_broadcast;
    QStringList m_errors;
    TimerHandle m_afterResult;
};

} // namespace pelmora
