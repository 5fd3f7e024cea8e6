#pragma once

#include "app/Clock.h"
#include "practical/ExamRecords.h"
#include "practical/ExamSample.h"

#include <QObject>
#include <QVariantMap>
#include <array>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <utility>

namespace pelmora {

class FieldLayer;

// The exam progress record shown by the training screen and the dashboard: the stage, the last
// spoken prompt, the live measurements and the bases of the spin and the figure-eight. One for the
// whole application; it outlives every exam machine.
class ExamProgress : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString voicePrompt READ voicePrompt NOTIFY voicePromptChanged)
    Q_PROPERTY(pelmora::ExamStats stats READ stats NOTIFY statsChanged)
    Q_PROPERTY(pelmora::RotationBase rotationBase READ rotationBase NOTIFY rotationBaseChanged)
    Q_PROPERTY(pelmora::PathFollowingBase pathFollowingBase READ pathFollowingBase NOTIFY pathFollowingBaseChanged)

public:
    // Hands a prompt to the voice prompter (queued, not throttled).
    using Speech = std::function<void(const QString &text)>;
    static constexpr qint64 kStatsLifetimeMs = 1000;

    ExamProgress(Clock &clock, FieldLayer *field, QObject *parent = nullptr);

    void setSpeech(Speech speech) { m_speech = std::move(speech); }

    QString stage() const { return m_stage; }
    QString voicePrompt() const { return m_voicePrompt; }
    // The texts are made here, from the last shown values: updates alone format nothing.
    ExamStats stats() const;
    const RotationBase &rotationBase() const { return m_rotationBase; }
    const PathFollowingBase &pathFollowingBase() const { return m_pathFollowingBase; }

    void updateStage(const QString &name);
    // Maps the text by the exam's context and the triggering event, speaks it and shows it.
    void errorHandler(const QString &text, int lostCount, const QVariantMap &event);
    // A new exam begins: the last exam's prompt is no longer shown.
    void clearPrompt();
    static QString mapPrompt(const QString &text, int lostCount, const QVariantMap &event);
    // Merges the given members; all return to "N/A" 1000 ms after the last call.
    void updateStats(std::span<const StatUpdate> members);
    void updateStats(std::initializer_list<StatUpdate> members) { updateStats(std::span(members.begin(), members.size())); }

    // Records the spin base at the first telemetry position that has a longitude.
    void initRotation(int sign);
    void clearRotationBase();
    // Replaces only the circle number once a base exists; otherwise records the base at the first
    // telemetry position that has a longitude.
    void updatePathFollowingStatus(int circleSn, const QString &dir);
    void clearPathFollowingBase();

    // Every telemetry position update; completes a waiting initRotation / updatePathFollowingStatus.
    void onPosition(const PositionSample &p);

signals:
    void stageChanged();
    void voicePromptChanged();
    void statsChanged();
    void rotationBaseChanged();
    void pathFollowingBaseChanged();
    // Every prompt given, repeats included.
    void prompted(const QString &text);

private:
    void settleBases();
    void armStatsExpiry(qint64 ms);
    static QString &statSlot(ExamStats &stats, ExamStat member);

    // How a member is shown: the value as given when its rounded value last changed.
    struct Shown {
        double rounded = std::numeric_limits<double>::quiet_NaN(); // NaN when "N/A"
        double value = 0;
        int decimals = 0;
        QStringView unit;
    };

    Clock &m_clock;
    FieldLayer *m_field;
    Speech m_speech;
    QString m_stage;
    QString m_voicePrompt;
    std::array<Shown, kExamStatCount> m_shown{};
    mutable ExamStats m_stats;        // texts of the members not in m_staleTexts
    mutable unsigned m_staleTexts = 0; // bit per ExamStat member
    TimerHandle m_statsExpiry;
    bool m_statsTimerArmed = false;
    qint64 m_statsDeadline = 0;
    RotationBase m_rotationBase;
    PathFollowingBase m_pathFollowingBase;
    PositionSample m_position;
    int m_pendingRotationSign = 0;
    int m_pendingCircleSn = 0;
    QString m_pendingDir;
};

} // namespace pelmora
