#pragma once

#include <QException>
#include <QJsonObject>
#include <QString>

namespace pelmora {

// The one failure type of service requests. A failure from the service carries its body's `code`
// and `msg`; a transport failure (no answer, time-out, a body that is not a JSON object) has no
// `msg` and is not shown to the operator.
class ServiceError : public QException {
public:
    ServiceError() = default;
    // A failure whose body came back as a JSON object; `code` falls back to the HTTP status.
    static ServiceError fromBody(int httpStatus, const QJsonObject &body);
    // A refusal decided here, with a message for the operator.
    static ServiceError local(int code, const QString &msg);
    // No usable body: description is for logs only.
    static ServiceError transport(int httpStatus, const QString &description);

    int code() const { return m_code; }
    int httpStatus() const { return m_httpStatus; }
    bool hasMsg() const { return m_hasMsg; }
    QString msg() const { return m_msg; }
    QJsonObject body() const { return m_body; }
    QString description() const { return m_description; }

    void raise() const override { throw *this; }
    ServiceError *clone() const override { return new ServiceError(*this); }

private:
    int m_code = 0;
    int m_httpStatus = 0;
    bool m_hasMsg = false;
    QString m_msg;
    QJsonObject m_body;
    QString m_description;
};

} // namespace pelmora
