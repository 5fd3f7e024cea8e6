/*
 * Collects a question in memory and turns it into a request body. A template fills name, id and
 * parameters, later edits replace single values, and question() packs the current state without
 * checking it. Callers therefore run validate() for name and period, and incomplete() for the
 * parameters, beforehand. Messages appear through validate() and go away as the field concerned is
 * edited.
 */
#include "planning/QuestionForm.h"

#include <QDateTime>
#include <algorithm>
#include <QTime>

namespace pelmora {

QuestionForm::QuestionForm(QObject *parent) : QObject(parent) {}

QJsonValue QuestionForm::typedValue(const QString &text)
{
    // "007" becomes 7, while "-5" and "1.5" stay text. The limit of 15 digits keeps numbers below
    // 2^53, where a double is still exact; a text of 16 digits stays text.
    const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (digits && text.size() <= 15)
        return text.toLongLong();
    return text;
}

qint64 QuestionForm::dayStart(QDate day) { return day.startOfDay().toMSecsSinceEpoch(); }

qint64 QuestionForm::dayEnd(QDate day) { return QDateTime(day, QTime(23, 59, 59, 999)).toMSecsSinceEpoch(); }

void QuestionForm::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit formChanged();
    // An edit takes the message away whatever the new name is; a blank one is reported again by
    // the next validate().
    if (m_messages.contains(QStringLiteral("name"))) {
        QVariantMap messages = m_messages;
        messages.remove(QStringLiteral("name"));
        setMessages(messages);
    }
}

void QuestionForm::useTemplate(const QJsonObject &detail)
{
    // The template already chosen again: what the teacher typed stays, as its inputs show it.
    const QVariant id = detail.value(QLatin1String("id")).toVariant();
    // clear() resets m_templateId, so the same template can fill the form again afterwards. A
    // detail without an id passes this test and overwrites the form.
    if (id.isValid() && !id.isNull() && id == m_templateId)
        return;
    m_name = detail.value(QLatin1String("title")).toString();
    m_templateId = detail.value(QLatin1String("id")).toVariant();
    m_param = detail.value(QLatin1String("param")).toObject();
    emit formChanged();
}

void QuestionForm::setParamText(const QString &key, const QString &text) { setParamValue(key, typedValue(text)); }

void QuestionForm::setParamValue(const QString &key, const QJsonValue &value)
{
    QJsonObject copy = m_param;
    copy.insert(key, value);
    if (copy == m_param)
        return;
    m_param = copy;
    emit formChanged();
}

void QuestionForm::setPeriod(QDate first, QDate last)
{
    // Both ends are set or cleared together. A single day given twice runs from its start to
    // 23:59:59.999.
    if (first.isValid() && last.isValid()) {
        if (last < first)
            std::swap(first, last);
        m_effective = dayStart(first);
        m_expire = dayEnd(last);
    } else {
        m_effective = m_expire = QVariant();
    }
    emit formChanged();
    if (m_effective.isValid() && m_messages.contains(QStringLiteral("period"))) {
        QVariantMap messages = m_messages;
        messages.remove(QStringLiteral("period"));
        setMessages(messages);
    }
}

void QuestionForm::setPeriodText(const QString &first, const QString &last)
{
    // A text that isn't a real date, such as "2023-02-30", parses to an invalid day and so clears
    // the period.
    setPeriod(QDate::fromString(first, Qt::ISODate), QDate::fromString(last, Qt::ISODate));
}

void QuestionForm::clear()
{
    m_name.clear();
    m_templateId = m_effective = m_expire = QVariant();
    m_param = {};
    emit formChanged();
    setMessages({});
}

bool QuestionForm::validate()
{
    QVariantMap messages;
    // Trimming serves the test alone; question() sends the name as typed.
    if (m_name.trimmed().isEmpty())
        messages.insert(QStringLiteral("name"), QStringLiteral("名称必填"));
    if (!m_effective.isValid() || !m_expire.isValid())
        messages.insert(QStringLiteral("period"), QStringLiteral("有效期必填"));
    setMessages(messages);
    return messages.isEmpty();
}

bool QuestionForm::incomplete() const
{
    // Looks at top-level values only. Null and 0 count as filled in.
    for (auto it = m_param.begin(); it != m_param.end(); ++it)
        if (it->isString() && it->toString().isEmpty())
            return true;
    return false;
}

QJsonObject QuestionForm::question() const
{
    return {{QStringLiteral("name"), m_name},
            {QStringLiteral("templateId"), QJsonValue::fromVariant(m_templateId)},
            {QStringLiteral("effectiveTime"), QJsonValue::fromVariant(m_effective)},
            {QStringLiteral("expireTime"), QJsonValue::fromVariant(m_expire)},
            {QStringLiteral("param"), m_param}};
}

void QuestionForm::setMessages(const QVariantMap &messages)
{
    if (messages == m_messages)
        return;
    m_messages = messages;
    emit messagesChanged();
}

} // namespace pelmora
