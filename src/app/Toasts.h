#pragma once

#include "app/Clock.h"

#include <QObject>
#include <QVariantList>
#include <map>

namespace pelmora {

// Toast messages at the top of the window: error, warning, success, info; 3000 ms unless a
// duration is given; optionally with a close button.
class Toasts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
public:
    static constexpr int DefaultDurationMs = 3000;
    static constexpr int TopOffset = 50;

    explicit Toasts(Clock &clock, QObject *parent = nullptr);

    Q_INVOKABLE void error(const QString &text, int durationMs = DefaultDurationMs, bool closable = false);
    Q_INVOKABLE void warning(const QString &text, int durationMs = DefaultDurationMs, bool closable = false);
    Q_INVOKABLE void success(const QString &text, int durationMs = DefaultDurationMs, bool closable = false);
    Q_INVOKABLE void info(const QString &text, int durationMs = DefaultDurationMs, bool closable = false);
    Q_INVOKABLE void close(int id);
    // kind: "error", "warning", "success" or "info"; top: distance from the window's upper edge (the
    // route drawing tools show theirs lower, below their toolbar).
    Q_INVOKABLE void show(const QString &kind, const QString &text, int durationMs = DefaultDurationMs,
                          bool closable = false, int top = TopOffset);

    // Each item: {id, kind, text, closable, top}, oldest first.
    QVariantList items() const { return m_items; }

signals:
    void itemsChanged();
    void shown(const QString &kind, const QString &text);

private:

    Clock &m_clock;
    QVariantList m_items;
    std::map<int, TimerHandle> m_timers;
    int m_nextId = 1;
};

} // namespace pelmora
