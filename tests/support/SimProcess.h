#pragma once

// Starts pelmora-sim on a free 127.0.0.1 port with a fresh data folder, for integration tests.
// The simulator binary comes from the PELMORA_SIM environment variable (set by CTest).

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace testsupport {

class SimProcess {
public:
    // extraArgs are appended after "--port 0 --data DIR". Starts at once; check ok(). The simulator's
    // stderr goes to the test's unless errors is QProcess::SeparateChannels (read it from process()).
    explicit SimProcess(const QStringList &extraArgs = {}, const QString &dataDir = {},
                        QProcess::ProcessChannelMode errors = QProcess::ForwardedErrorChannel)
    {
        const QString bin = qEnvironmentVariable("PELMORA_SIM");
        if (bin.isEmpty()) {
            m_error = QStringLiteral("PELMORA_SIM is not set");
            return;
        }
        if (dataDir.isEmpty()) {
            m_dir = std::make_unique<QTemporaryDir>();
            m_dataDir = m_dir->path();
        } else {
            m_dataDir = dataDir;
        }
        m_proc.setProcessChannelMode(errors);
        m_proc.start(bin, QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_dataDir}
                              + extraArgs);
        if (!m_proc.waitForStarted(10000)) {
            m_error = QStringLiteral("pelmora-sim did not start");
            return;
        }
        // The first line on stdout is the base URL, printed once connections are accepted.
        while (!m_proc.canReadLine()) {
            if (!m_proc.waitForReadyRead(20000)) {
                m_error = QStringLiteral("pelmora-sim printed no base URL");
                return;
            }
        }
        m_baseUrl = QUrl(QString::fromUtf8(m_proc.readLine()).trimmed());
    }
    ~SimProcess() { stop(); }

    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(10000))
                m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }

    bool ok() const { return m_baseUrl.isValid() && !m_baseUrl.isEmpty(); }
    QString error() const { return m_error; }
    // "http://127.0.0.1:PORT/api" ("https://" when started with --tls-cert)
    QUrl baseUrl() const { return m_baseUrl; }
    QString dataDir() const { return m_dataDir; }
    QProcess &process() { return m_proc; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataDir;
    QProcess m_proc;
    QUrl m_baseUrl;
    QString m_error;
};

} // namespace testsupport
