#pragma once

#include <QObject>
#include <QVariantList>
#include <functional>

namespace pelmora {

class UiBus;
class Router;
class Toasts;

// The top-level menu of the left column: its items (a student does not see "工厂调参") and
// what each one does.
class MainMenu : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
public:
    MainMenu(UiBus &bus, Router &router, Toasts &toasts, std::function<bool()> isStudent,
             std::function<bool()> isConnected, QObject *parent = nullptr);

    // Each item: {label, icon}.
    QVariantList items() const;
    Q_INVOKABLE void activate(const QString &label);

public slots:
    // Call when the signed-in role changes.
    void refresh() { Q_EMIT itemsChanged(); }

signals:
    void itemsChanged();

private:
    UiBus &m_bus;
    Router &m_router;
    Toasts &m_toasts;
    std::function<bool()> m_isStudent;
    std::function<bool()> m_isConnected;
};

} // namespace pelmora
