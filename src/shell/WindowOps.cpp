/*
 * Gives QML a small set of operations on one window and turns the window's own signals into
 * property changes. attach() supplies the window; before that, or once the window is destroyed and
 * the QPointer clears, the operations do nothing and the getters return false or an empty title.
 */
#include "shell/WindowOps.h"

#include <QQuickWindow>
#include <QWindow>

namespace pelmora {

WindowOps::WindowOps(QObject *parent) : QObject(parent) {}

void WindowOps::attach(QWindow *window)
{
    m_window = window;
    if (!window)
        return;
    m_lastMaximized = isMaximized();
    connect(window, &QWindow::windowStateChanged, this, [this] {
        const bool now = isMaximized();
        // The signal also fires for changes such as minimising, so only a real change of the
        // maximised flag is passed on.
        if (now != m_lastMaximized) {
            m_lastMaximized = now;
            emit maximizedChanged();
        }
    });
    // Swapped on the render thread: queued to this one, once.
    if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
        connect(
            quick, &QQuickWindow::frameSwapped, this,
            [this] {
                // Attaching another window makes a new one-time connection; this keeps
                // firstFrameShown from being announced twice.
                if (m_firstFrameShown)
                    return;
                m_firstFrameShown = true;
                emit firstFrameShownChanged();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
}

bool WindowOps::isMaximized() const
{
    return m_window && (m_window->windowStates() & Qt::WindowMaximized);
}

QString WindowOps::title() const { return m_window ? m_window->title() : QString(); }

void WindowOps::startDragging()
{
    if (m_window)
        m_window->startSystemMove();
}

void WindowOps::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void WindowOps::toggleMaximize()
{
    if (!m_window)
        return;
    if (isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void WindowOps::close()
{
    if (m_window)
        m_window->close();
}

} // namespace pelmora
