/*
 * Keeps the list of visible toasts and one timer per toast, joined by a numeric id. The four kind
 * methods all go through show(), which either renews a matching toast or appends a new one, and
 * the timer later calls close() with the id, just as a close button can.
 */
#include "app/Toasts.h"

#include "app/Log.h"

namespace pelmora {

Toasts::Toasts(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

void Toasts::error(const QString &text, int durationMs, bool closable) { show("error", text, durationMs, closable); }
void Toasts::warning(const QString &text, int durationMs, bool closable) { show("warning", text, durationMs, closable); }
void Toasts::success(const QString &text, int durationMs, bool closable) { show("success", text, durationMs, closable); }
void Toasts::info(const QString &text, int durationMs, bool closable) { show("info", text, durationMs, closable); }

void Toasts::show(const QString &kind, const QString &text, int durationMs, bool closable, int top)
{
    // Zero or a negative duration means the default 3000 ms, so no toast is shown without a time
    // limit.
    const int delay = durationMs > 0 ? durationMs : DefaultDurationMs;
    // The same message raised again while it is shown (several requests failing alike) stays one
    // toast and starts its time again.
    for (const QVariant &item : std::as_const(m_items)) {
        const QVariantMap m = item.toMap();
        if (m.value("kind").toString() == kind && m.value("text").toString() == text) {
            // The existing toast keeps its place and its first closable and top values, and
            // neither signal is emitted.
            const int id = m.value("id").toInt();
            m_timers[id] = m_clock.after(delay, [this, id] { close(id); });
            return;
        }
    }
    // Ids only count up, so a late close() for a vanished toast cannot hit a newer one.
    const int id = m_nextId++;
    m_items.append(QVariantMap{{"id", id}, {"kind", kind}, {"text", text}, {"closable", closable}, {"top", top}});
    m_timers.emplace(id, m_clock.after(delay, [this, id] { close(id); }));
    qCInfo(lcUi).noquote() << "toast" << kind << text;
    Q_EMIT itemsChanged();
    Q_EMIT shown(kind, text);
}

void Toasts::close(int id)
{
    // An unknown id passes through quietly, without itemsChanged.
    m_timers.erase(id);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].toMap().value("id").toInt() == id) {
            m_items.removeAt(i);
            Q_EMIT itemsChanged();
            return;
        }
    }
}

} // namespace pelmora
