/*
 * Keeps secrets in memory and copies changes to lasting storage, either the platform's credential
 * store or a private JSON file. makeSecretStore tries the credential store first and loads the
 * wanted keys; if that fails it hands out the file store, which fills itself in its constructor.
 * Reads touch only m_values. File changes are written out before the call returns, while
 * credential store changes run as background jobs.
 */
#include "service/SecretStore.h"

#include "app/Clock.h"
#include "service/NestedWait.h"
#include "service/ServiceLog.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <qt6keychain/keychain.h>

namespace pelmora {

namespace {
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

FileSecretStore::FileSecretStore(QString filePath) : m_path(std::move(filePath))
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonObject obj = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.value().isString())
            m_values.insert(it.key(), it.value().toString());
    }
    // A file left readable by others (copied, restored) is closed again.
    QFile::setPermissions(m_path, kOwnerOnly);
}

void FileSecretStore::write(const QString &key, const QString &value)
{
    // An absent key also reads as an empty string, so contains() is needed for a first write of ""
    // to be stored.
    if (m_values.value(key) == value && m_values.contains(key))
        return;
    m_values.insert(key, value);
    save();
}

void FileSecretStore::remove(const QString &key)
{
    if (m_values.remove(key))
        save();
}

void FileSecretStore::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QJsonObject obj;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        obj.insert(it.key(), it.value());
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so an early
    // return leaves the earlier secrets in place.
    QSaveFile f(m_path);
    // Restrict the file before any secret is written into it.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly)) {
        qCWarning(lcService) << "cannot write the secrets file";
        return;
    }
    f.write(QJsonDocument(obj).toJson(QJsonDocument::Compact));
    if (!f.commit())
        qCWarning(lcService) << "cannot write the secrets file";
}

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

bool KeychainSecretStore::load(const QStringList &keys, Clock &clock, qint64 limitMs)
{
    for (const QString &key : keys) {
        // The job deletes itself once it finishes, even after the limit; its answer then goes nowhere.
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        bool finished = false;
        QKeychain::Error error = QKeychain::NoError;
        QString text;
        QEventLoop loop;
        // The loop is the connection's context: when load() gives up and returns, its destruction
        // drops the connection, so a late answer cannot write into locals that are gone.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&, job] {
            finished = true;
            error = job->error();
            text = job->textData();
            loop.quit();
        });
        job->start();
        // A job that finished inside start() has already called quit(), which does nothing before
        // the loop runs, so it must not be waited for. The limit counts per key: with 3000 ms and
        // two keys, load() can take almost 6000 ms.
        if (!finished && !execWithin(loop, clock, limitMs)) {
            qCWarning(lcService) << "the credential store did not answer within" << limitMs << "ms";
            return false;
        }
        // EntryNotFound is a proper answer: the key is left out and reads as empty. Other errors
        // fail the whole load.
        if (error == QKeychain::NoError)
            m_values.insert(key, text);
        else if (error != QKeychain::EntryNotFound)
            return false;
    }
    return true;
}

void KeychainSecretStore::write(const QString &key, const QString &value)
{
    // Memory changes first, so read() gives the new value while the job is still running.
    m_values.insert(key, value);
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, [](QKeychain::Job *j) {
        if (j->error() != QKeychain::NoError)
            qCWarning(lcService) << "credential store write failed:" << j->errorString();
    });
    job->start();
}

void KeychainSecretStore::remove(const QString &key)
{
    m_values.remove(key);
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    job->start();
}

std::unique_ptr<SecretStore> makeSecretStore(Clock &clock, const QString &dataDir, const QStringList &keys)
{
    // Without a D-Bus session the credential store cannot answer at all.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        auto keychain = std::make_unique<KeychainSecretStore>(QStringLiteral("pelmora"));
        if (keychain->load(keys, clock, kKeychainLoadLimitMs))
            return keychain;
        qCInfo(lcService) << "no credential store; keeping secrets in a private file";
    }
    return std::make_unique<FileSecretStore>(QDir(dataDir).filePath(QStringLiteral("secrets.json")));
}

} // namespace pelmora
