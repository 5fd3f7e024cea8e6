#pragma once

#include <QObject>
#include <QPointer>

#include <QWindow>

namespace pelmora {

// The window operations granted to the interface: dragging by the drawn title band, minimise,
// toggle maximise, close, and whether the window is maximised.
class WindowOps : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool maximized READ isMaximized NOTIFY maximizedChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    // Whether the window has shown its first frame; work that can follow it waits for it.
    Q_PROPERTY(bool firstFrameShown READ firstFrameShown NOTIFY firstFrameShownChanged)
public:
    explicit WindowOps(QObject *parent = nullptr);

    void attach(QWindow *window);
    QWindow *window() const { return m_window.data(); }

    bool isMaximized() const;
    bool firstFrameShown() const { return m_firstFrameShown; }
    QString title() const;

    Q_INVOKABLE void startDragging();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void close();

signals:
    void maximizedChanged();
    void firstFrameShownChanged();

private:
    QPointer<QWindow> m_window;
    bool m_lastMaximized = false;
    bool m_firstFrameShown = false;
};

} // namespace pelmora
