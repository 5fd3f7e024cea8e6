/*
 * Builds the kinds of ServiceError, each factory filling only the fields that suit its failure and
 * leaving the rest at their defaults. The m_hasMsg flag then decides whether message() gives the
 * msg or the local text.
 */
#include "app/ServiceError.h"

namespace pelmora {

ServiceError ServiceError::fromBody(int httpStatus, const QJsonObject &body)
{
    ServiceError e;
    e.m_httpStatus = httpStatus;
    e.m_body = body;
    const QJsonValue code = body.value(QLatin1String("code"));
    // The code may come as a number or as text: "1203" gives 1203, text that is no number gives 0,
    // and a missing code gives the HTTP status.
    e.m_code = code.isDouble() ? code.toInt() : code.isString() ? code.toString().toInt() : httpStatus;
    const QJsonValue msg = body.value(QLatin1String("msg"));
    // An empty msg counts as none.
    e.m_hasMsg = msg.isString() && !msg.toString().isEmpty();
    e.m_msg = msg.toString();
    e.m_description = QStringLiteral("HTTP %1").arg(httpStatus);
    return e;
}

ServiceError ServiceError::refusal(int code, const QString &message)
{
    ServiceError e;
    e.m_code = code;
    e.m_message = message;
    e.m_description = message;
    return e;
}

ServiceError ServiceError::withMsg(int code, const QString &msg)
{
    ServiceError e = refusal(code, msg);
    e.m_hasMsg = true;
    e.m_msg = msg;
    return e;
}

ServiceError ServiceError::transport(int httpStatus, const QString &description)
{
    ServiceError e;
    e.m_code = httpStatus;
    e.m_httpStatus = httpStatus;
    e.m_description = description;
    return e;
}

} // namespace pelmora
