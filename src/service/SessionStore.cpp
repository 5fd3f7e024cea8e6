/*
 * Holds the signed-in account in memory and writes changes through to two places: tokens to the
 * SecretStore, the profile and teacher id to QSettings as JSON text. The constructor loads both,
 * so the secrets must be loaded before it runs; the setters then persist a change and signal it.
 * Validity is worked out at construction and when a token is set, so isValid() does not turn false
 * by itself when the token expires.
 */
#include "service/SessionStore.h"

#include "service/SecretStore.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSettings>

namespace pelmora {

namespace {
const QString kToken = QStringLiteral("token");
const QString kTeacherToken = QStringLiteral("teacherToken");
const QString kUserInfo = QStringLiteral("userInfo");
const QString kTeacher = QStringLiteral("teacher");

QJsonObject parseObject(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

QString toText(const QJsonObject &obj)
{
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

QString textOf(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString();
}
} // namespace

SessionStore::SessionStore(QSettings &settings, SecretStore &secrets, EpochClock now, QObject *parent)
    : QObject(parent), m_settings(settings), m_secrets(secrets),
      m_now(now ? std::move(now) : EpochClock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
    if (!m_settings.contains(kUserInfo))
        m_settings.setValue(kUserInfo, QStringLiteral("{}"));
    if (!m_settings.contains(kTeacher))
        m_settings.setValue(kTeacher, QStringLiteral("{\"id\":0}"));

    m_token = m_secrets.read(kToken);
    m_isValid = tokenIsValid(m_token, m_now());
    m_userInfo = parseObject(m_settings.value(kUserInfo));
    m_teacherId = parseObject(m_settings.value(kTeacher)).value(QLatin1String("id"));
    if (m_teacherId.isUndefined() || m_teacherId.isNull())
        m_teacherId = 0;
    m_teacherToken = m_secrets.read(kTeacherToken);
}

void SessionStore::setUserInfo(const QJsonObject &info)
{
    // AppRoot empties the account's lists on userInfoChanged, so setting an equal profile must not
    // signal.
    if (info == m_userInfo)
        return;
    m_userInfo = info;
    m_settings.setValue(kUserInfo, toText(info));
    emit userInfoChanged();
}

QJsonObject SessionStore::teacher() const
{
    return {{QStringLiteral("id"), m_teacherId}, {QStringLiteral("token"), m_teacherToken}};
}

void SessionStore::saveToken(const QString &token) { setToken(token); }

void SessionStore::removeAuth()
{
    // The token goes first, so listeners to userInfoChanged already find it empty.
    setToken({});
    setUserInfo({});
}

void SessionStore::snapshotTeacher()
{
    // A student's sign-in must not overwrite the teacher kept from before.
    if (isStudent())
        return;
    setTeacher(userIntro().id.toJsonValue(), m_token);
}

void SessionStore::removeTeacherAuth() { setTeacher(0, {}); }

void SessionStore::setToken(const QString &token)
{
    if (token.isEmpty())
        m_secrets.remove(kToken);
    else
        m_secrets.write(kToken, token);
    // Token and validity change independently: swapping one valid token for another emits only
    // tokenChanged, while saving the same token again after it expired emits only isValidChanged.
    const bool valid = tokenIsValid(token, m_now());
    const bool tokenChange = token != m_token;
    m_token = token;
    if (tokenChange)
        emit tokenChanged();
    if (valid != m_isValid) {
        m_isValid = valid;
        emit isValidChanged();
    }
}

void SessionStore::setTeacher(const QJsonValue &id, const QString &token)
{
    // A missing id becomes 0, the value for no teacher, so the comparison below and the stored
    // JSON see one form.
    const QJsonValue newId = id.isUndefined() || id.isNull() ? QJsonValue(0) : id;
    if (newId == m_teacherId && token == m_teacherToken)
        return;
    m_teacherId = newId;
    m_teacherToken = token;
    m_settings.setValue(kTeacher, toText({{QStringLiteral("id"), newId}}));
    if (token.isEmpty())
        m_secrets.remove(kTeacherToken);
    else
        m_secrets.write(kTeacherToken, token);
    emit teacherChanged();
}

QStringList SessionStore::secretKeys() { return {kToken, kTeacherToken}; }

bool SessionStore::tokenIsValid(const QString &token, qint64 nowMs)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    // Strict decoding turns a stray character into a failure; the default would skip it.
    const auto payload = QByteArray::fromBase64Encoding(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!payload)
        return false;
    // The expiry is in seconds and the clock in milliseconds: an exp of 1000 is valid at 999999 ms
    // and no longer at 1000000 ms. A payload that is not a JSON object has no exp and fails
    // isDouble().
    const QJsonValue exp = QJsonDocument::fromJson(*payload).object().value(QLatin1String("exp"));
    return exp.isDouble() && exp.toDouble() * 1000.0 > double(nowMs);
}

UserIntro SessionStore::introOf(const QJsonObject &userInfo)
{
    UserIntro intro;
    // The key's presence alone decides, as in isStudent(), so an empty "student" gives an empty
    // intro and does not fall back to "user".
    const bool student = userInfo.contains(QLatin1String("student"));
    const QJsonObject p = userInfo.value(student ? QLatin1String("student") : QLatin1String("user")).toObject();
    if (p.isEmpty())
        return intro;
    const QJsonValue id = p.value(QLatin1String("id"));
    if (!id.isUndefined() && !id.isNull())
        intro.id = id.toVariant();
    intro.name = textOf(p.value(QLatin1String("name")));
    intro.avatar = textOf(p.value(QLatin1String("avatar")));
    // A missing licenseGrade passes through as an empty object and leaves the grade empty.
    if (student)
        intro.grade = textOf(p.value(QLatin1String("licenseGrade")).toObject().value(QLatin1String("name")));
    else if (p.contains(QLatin1String("roles")))
        intro.grade = QStringLiteral("教员（真）");
    return intro;
}

} // namespace pelmora
