#pragma once

#include <QObject>
#include <QString>

namespace sim {

class SignIn;

// In the demo nobody holds a phone: the demo teacher scans every new sign-in scene after a short delay.
class DemoScanner : public QObject {
    Q_OBJECT
public:
    DemoScanner(SignIn &signIn, QString account, int delayMs, QObject *parent = nullptr);

private:
    SignIn &m_signIn;
    QString m_account;
    int m_delayMs;
};

} // namespace sim
