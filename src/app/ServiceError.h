#pragma once

#include <QException>
#include <QJsonObject>
#include <QString>

namespace pelmora {

// The one failure type of service requests. A failure from the service carries its body's `code`
// and `msg`; callers show `msg` to the operator and stay silent without one. A transport failure
// (no answer, time-out, an error body that is not a JSON object) has no `msg` and no message.
class ServiceError : public QException {
public:
    ServiceError() = default;
    // A failure whose body came back as a JSON object; `code` falls back to the HTTP status.
    static ServiceError fromBody(int httpStatus, const QJsonObject &body);
    // A request refused here before anything was sent: a message but no `msg`, so callers that
    // show only the service's `msg` stay silent.
    static ServiceError refusal(int code, const QString &message);
    // A failure decided here that the operator is shown like a service's `msg`.
    static ServiceError withMsg(int code, const QString &msg);
    // No usable body: description is for logs only.
    static ServiceError transport(int httpStatus, const QString &description);

    int code() const { return m_code; }
    int httpStatus() const { return m_httpStatus; }
    bool hasMsg() const { return m_hasMsg; }
    QString msg() const { return m_msg; }
    // The text for callers that show every failure with one: the `msg` when there is one, else
    // the message of a local refusal; empty for a transport failure.
    QString message() const { return m_hasMsg ? m_msg : m_message; }
    QJsonObject body() const { return m_body; }
    QString description() const { return m_description; }

    void raise() const override { throw *this; }
    ServiceError *clone() const override { return new ServiceError(*this); }

private:
    int m_code = 0;
    int m_httpStatus = 0;
    bool m_hasMsg = false;
    QString m_msg;
    QString m_message;
    QJsonObject m_body;
    QString m_description;
};

} // namespace pelmora
