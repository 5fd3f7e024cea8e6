/*
 * Turns the service's prompt keys into the Chinese text to show and speak, and tells which keys
 * report an error. ReturnTraining::onPrompt asks for the text first and goes on only if there is
 * one.
 */
#include "emergency/ReturnPrompts.h"

#include <QHash>

namespace pelmora::returnprompts {

QString text(const QString &key)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("return_start_hints"), QStringLiteral("请返航，60秒倒计时")},
        {QStringLiteral("fail_return_time_out"), QStringLiteral("操作失败，返航已超时")},
        {QStringLiteral("fail_return_yaw_large"), QStringLiteral("操作失败，返航角偏差过大")},
        {QStringLiteral("fail_return_vertical_large"), QStringLiteral("操作失败，垂直偏差过大")},
        {QStringLiteral("fail_not_straight"), QStringLiteral("操作失败，未完成平飞过程")},
        {QStringLiteral("fly_mode_error"), QStringLiteral("操作失败，姿态模式错误")},
        {QStringLiteral("exam_pass_hints"), QStringLiteral("考试通过")},
        {QStringLiteral("exam_fail_hints"), QStringLiteral("考试未通过")},
    };
    return table.value(key);
}

bool isError(const QString &key)
{
    // "exam_fail_hints" matches neither test, as "fail" stands in its middle: the final result is
    // not listed as an error.
    return key.startsWith(QLatin1String("fail")) || key.endsWith(QLatin1String("error"));
}

QString errorEntry(const QString &text)
{
    static const QString lead = QStringLiteral("操作失败，");
    // "操作失败，返航已超时" becomes "返航已超时"; "考试通过" stays whole.
    return text.startsWith(lead) ? text.mid(lead.size()) : text;
}

} // namespace pelmora::returnprompts
