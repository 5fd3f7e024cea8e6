#pragma once

#include <QObject>
#include <QQmlApplicationEngine>
#include <memory>

namespace pelmora {

class QtClock;
class WindowOps;

// Composition root: builds the application-wide single instances in start-up order, owns them,
// wires them, and hands them to QML.
class AppRoot : public QObject {
    Q_OBJECT
public:
    explicit AppRoot(QObject *parent = nullptr);
    ~AppRoot() override;

    // Loads the interface into the one window. False (with a reason) when the window cannot be made.
    bool start(QString *error);

    QQmlApplicationEngine &engine() { return m_engine; }

private:
    std::unique_ptr<QtClock> m_clock;
    std::unique_ptr<WindowOps> m_windowOps;
    QQmlApplicationEngine m_engine;
};

} // namespace pelmora
