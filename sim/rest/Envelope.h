#pragma once

#include "http/HttpTypes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <variant>

namespace sim {

// Success: {"code": 200, "msg": "操作成功", "data": data}.
HttpReply ok(const QJsonValue &data = QJsonValue());
// Failures: {"code", "msg"} with the HTTP status as code.
HttpReply badRequest(const QString &msg);
HttpReply forbidden(const QString &msg);
HttpReply notFound(const QString &msg);
HttpReply tooLarge(const QString &msg);

struct PageArgs {
    qint64 pageNum = 1;
    qint64 pageSize = 10;
};
// {"records", "total", "size", "current", "pages"} with the requested slice of all.
QJsonObject page(const QJsonArray &all, const PageArgs &args);

// Reads a JSON object body ("Content-Type: application/json", at most maxBytes).
std::variant<QJsonObject, HttpReply> jsonBody(const HttpRequest &request, qsizetype maxBytes = 256 * 1024);

// Checks and reads the members of a request body. Members not in allowed are refused; the first problem found
// is kept as the reply to give. Readers return a neutral value after a problem.
class BodyFields {
public:
    BodyFields(const QJsonObject &body, const QStringList &allowed);

    bool has(const QString &key) const { return m_body.contains(key) && !m_body.value(key).isNull(); }
    double number(const QString &key, bool required = true);
    // A number without fraction.
    qint64 integer(const QString &key, bool required = true);
    QString text(const QString &key, bool required = true, bool allowEmpty = false);
    bool boolean(const QString &key);
    QJsonObject object(const QString &key);
    QJsonArray array(const QString &key);
    // Checks after reading, e.g. ranges.
    void fail(const QString &msg);

    const std::optional<HttpReply> &error() const { return m_error; }

private:
    QJsonValue take(const QString &key, bool required);
    QJsonObject m_body;
    std::optional<HttpReply> m_error;
};

// Checks and reads query parameters, refusing keys that are not allowed.
class QueryFields {
public:
    QueryFields(const HttpRequest &request, const QStringList &allowed);

    bool has(const QString &key) const;
    QString text(const QString &key) const;
    // An integer in [min, max]; fallback when the key is absent.
    qint64 integer(const QString &key, qint64 fallback, qint64 min, qint64 max);
    PageArgs pageArgs();

    const std::optional<HttpReply> &error() const { return m_error; }

private:
    const HttpRequest &m_request;
    std::optional<HttpReply> m_error;
};

} // namespace sim
