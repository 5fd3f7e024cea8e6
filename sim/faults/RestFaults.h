#pragma once

#include "server/HttpTypes.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace sim {

// How the REST interface misbehaves, as data: answers slower than a client waits, an HTML error page
// from a proxy, 401 on a valid token, or a 5xx.
struct RestFaultMode {
    QString kind;                      // "", "slow", "html", "unauthorized", "server-error"
    int delayMs = 7000;                // "slow": the answer comes this late
    int status = 500;                  // "server-error": 500..599
    QString pathPrefix = QStringLiteral("/api/"); // requests it applies to

    static std::optional<RestFaultMode> fromJson(const QJsonObject &json, QString *error);
    QJsonObject toJson() const;
};

// The fault mode in effect for REST requests. The REST host asks it for every answer.
class RestFaults {
public:
    void set(const RestFaultMode &mode) { m_mode = mode; }
    const RestFaultMode &mode() const { return m_mode; }

    struct Outcome {
        HttpReply reply;
        int delayMs = 0; // wait this long before writing the reply
    };
    // The answer to send for request instead of reply; the control interface itself is never affected.
    Outcome apply(const HttpRequest &request, HttpReply reply) const;

private:
    RestFaultMode m_mode;
};

} // namespace sim
