#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

class QSettings;

namespace pelmora {

class SecretStore;

// What the role card shows; an empty text or an invalid id is absent (the card shows its placeholder).
struct UserIntro {
    Q_GADGET
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString grade MEMBER grade)
public:
    QVariant id;
    QString name;
    QString avatar;
    QString grade;
    bool operator==(const UserIntro &) const = default;
};

// The signed-in account: bearer token, profile and the snapshot of the last teacher, kept across
// restarts. Tokens live in the SecretStore; the profile and the teacher's id in the settings
// ("userInfo", "teacher" as JSON text).
class SessionStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString token READ token NOTIFY tokenChanged)
    Q_PROPERTY(bool isValid READ isValid NOTIFY isValidChanged)
    Q_PROPERTY(QJsonObject userInfo READ userInfo WRITE setUserInfo NOTIFY userInfoChanged)
    Q_PROPERTY(bool isStudent READ isStudent NOTIFY userInfoChanged)
    Q_PROPERTY(pelmora::UserIntro userIntro READ userIntro NOTIFY userInfoChanged)
    Q_PROPERTY(QJsonObject teacher READ teacher NOTIFY teacherChanged)
public:
    // Milliseconds since 1970; the wall clock unless a test gives its own.
    using EpochClock = std::function<qint64()>;

    SessionStore(QSettings &settings, SecretStore &secrets, EpochClock now = {}, QObject *parent = nullptr);

    QString token() const { return m_token; }
    bool isValid() const { return m_isValid; }
    QJsonObject userInfo() const { return m_userInfo; }
    void setUserInfo(const QJsonObject &info);
    bool isStudent() const { return m_userInfo.contains(QLatin1String("student")); }
    UserIntro userIntro() const { return introOf(m_userInfo); }
    // {id, token} of the last teacher who signed in; {id: 0, token: ""} when none.
    QJsonObject teacher() const;
    QString teacherToken() const { return m_teacherToken; }
    QJsonValue teacherId() const { return m_teacherId; }

    Q_INVOKABLE void saveToken(const QString &token);
    // Clears the token and the profile; the teacher snapshot stays.
    Q_INVOKABLE void removeAuth();
    // Keeps the current token as the teacher's, unless a student is signed in.
    Q_INVOKABLE void snapshotTeacher();
    Q_INVOKABLE void removeTeacherAuth();

    // The keys this store keeps in the SecretStore (for makeSecretStore).
    static QStringList secretKeys();
    // True when token is a JWT whose payload's `exp` (seconds) lies after nowMs.
    static bool tokenIsValid(const QString &token, qint64 nowMs);
    static UserIntro introOf(const QJsonObject &userInfo);

signals:
    void tokenChanged();
    void isValidChanged();
    void userInfoChanged();
    void teacherChanged();

private:
    void setToken(const QString &token);
    void setTeacher(const QJsonValue &id, const QString &token);

    QSettings &m_settings;
    SecretStore &m_secrets;
    EpochClock m_now;
    QString m_token;
    bool m_isValid = false;
    QJsonObject m_userInfo;
    QJsonValue m_teacherId = 0;
    QString m_teacherToken;
};

} // namespace pelmora
