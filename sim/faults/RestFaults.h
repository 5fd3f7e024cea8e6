#pragma once

#include "http/HttpTypes.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace sim {

// How the REST interface misbehaves, as data. Kinds:
//   "slow"          the normal answer comes delayMs late (a client may give up first)
//   "html"          a proxy's HTML error page (502)
//   "unauthorized"  401 to every request that carries a token
//   "server-error"  a JSON error envelope with status 500..599
//   "trickle"       the normal answer's status line and headers at once, then its body chunkBytes
//                   at a time, one chunk every intervalMs
//   "plain"         status (default 200) with body as plain text, e.g. an empty 200 or a text page
struct RestFaultMode {
    QString kind;                      // "" (none) or one of the kinds above
    int delayMs = 7000;                // "slow": the answer comes this late
    int status = 500;                  // "server-error": 500..599; "plain": 200..599, default 200
    int chunkBytes = 1;                // "trickle": bytes per chunk
    int intervalMs = 500;              // "trickle": time between chunks
    QString body;                      // "plain": the text answered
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
        int delayMs = 0;         // wait this long before writing the reply
        int chunkBytes = 0;      // > 0: write the body this many bytes at a time ...
        int chunkIntervalMs = 0; // ... one chunk every this many milliseconds
    };
    // The answer to send for request instead of reply; the control interface itself is never affected.
    Outcome apply(const HttpRequest &request, HttpReply reply) const;

private:
    RestFaultMode m_mode;
};

} // namespace sim
