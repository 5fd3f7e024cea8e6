#pragma once

#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

namespace pelmora {

// The teacher's question form: name, template, parameters and period of validity, with the
// editor's typing and validation rules. The screen fills it from the chosen template.
class QuestionForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QVariant templateId READ templateId NOTIFY formChanged)
    Q_PROPERTY(QJsonObject param READ param NOTIFY formChanged)
    // Milliseconds since the epoch, local time; null while no period is chosen.
    Q_PROPERTY(QVariant effectiveTime READ effectiveTime NOTIFY formChanged)
    Q_PROPERTY(QVariant expireTime READ expireTime NOTIFY formChanged)
    // The form messages on show, by key ("name", "period").
    Q_PROPERTY(QVariantMap messages READ messages NOTIFY messagesChanged)
public:
    explicit QuestionForm(QObject *parent = nullptr);

    // Text made only of the digits 0-9 becomes a number; anything else (empty too) stays text.
    static QJsonValue typedValue(const QString &text);
    // Start of the first day and end (23:59:59.999) of the last, local time, in ms since the epoch.
    static qint64 dayStart(QDate day);
    static qint64 dayEnd(QDate day);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QVariant templateId() const { return m_templateId; }
    QJsonObject param() const { return m_param; }
    QVariant effectiveTime() const { return m_effective; }
    QVariant expireTime() const { return m_expire; }
    QVariantMap messages() const { return m_messages; }

    // Takes over a template detail: its title as name, id as template, param as parameters.
    Q_INVOKABLE void useTemplate(const QJsonObject &detail);
    // Stores an edit of one parameter, typed, in a copy that replaces the parameters.
    Q_INVOKABLE void setParamText(const QString &key, const QString &text);
    Q_INVOKABLE void setParamValue(const QString &key, const QJsonValue &value);
    // The period from two chosen days (either order); invalid days clear it.
    Q_INVOKABLE void setPeriod(QDate first, QDate last);
    Q_INVOKABLE void clearPeriod() { setPeriod({}, {}); }
    // The same from "yyyy-MM-dd" texts.
    Q_INVOKABLE void setPeriodText(const QString &first, const QString &last);
    Q_INVOKABLE void clear();

    // Shows the field messages ("名称必填", "有效期必填"); true when there are none.
    Q_INVOKABLE bool validate();
    // A parameter is the empty text.
    Q_INVOKABLE bool incomplete() const;
    // The body of createPathPlanningExamQuestion.
    Q_INVOKABLE QJsonObject question() const;

signals:
    void formChanged();
    void messagesChanged();

private:
    void setMessages(const QVariantMap &messages);

    QString m_name;
    QVariant m_templateId;
    QJsonObject m_param;
    QVariant m_effective;
    QVariant m_expire;
    QVariantMap m_messages;
};

} // namespace pelmora
