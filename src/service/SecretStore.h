#pragma once

#include <QHash>
#include <QString>
#include <memory>

namespace pelmora {

class Clock;

// Where the session's secrets (bearer tokens) live: the platform's credential store when one
// runs, else a file readable by the user alone. Reads are answered from memory.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual QString read(const QString &key) const = 0;
    virtual void write(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;
};

// A JSON file created with mode 0600, rewritten atomically on every change.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString filePath);
    QString read(const QString &key) const override { return m_values.value(key); }
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    QString filePath() const { return m_path; }

private:
    void save() const;
    QString m_path;
    QHash<QString, QString> m_values;
};

// The platform's credential store through QtKeychain. Loading is synchronous (once, at start);
// writes go out in the background and are read back from memory.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);
    // False when no credential store answers (no D-Bus session, no keyring) or one does not
    // answer a key within limitMs on clock.
    bool load(const QStringList &keys, Clock &clock, qint64 limitMs);
    QString read(const QString &key) const override { return m_values.value(key); }
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    QString m_service;
    QHash<QString, QString> m_values;
};

// How long the start-up waits for the credential store to answer one key.
constexpr qint64 kKeychainLoadLimitMs = 3000;

// The credential store when it answers (within kKeychainLoadLimitMs a key), else "<dataDir>/secrets.json" (mode 0600).
std::unique_ptr<SecretStore> makeSecretStore(Clock &clock, const QString &dataDir, const QStringList &keys);

} // namespace pelmora
