/*
 * Answers each sceneCreated signal with a delayed scan for the configured account; since the
 * scanner is the timer's context, destroying it drops scans still waiting.
 */
#include "control/DemoScanner.h"

#include "qr/SignIn.h"

#include <QTimer>

namespace sim {

DemoScanner::DemoScanner(SignIn &signIn, QString account, int delayMs, QObject *parent)
    : QObject(parent), m_signIn(signIn), m_account(std::move(account)), m_delayMs(delayMs)
{
    connect(&m_signIn, &SignIn::sceneCreated, this, [this](const QString &sceneId) {
        QTimer::singleShot(m_delayMs, this, [this, sceneId] { m_signIn.scan(sceneId, m_account); });
    });
}

} // namespace sim
