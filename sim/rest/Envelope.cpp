/*
 * Holds the conventions shared by the REST handlers: the JSON envelope around replies, paging, and
 * checked reading of bodies and query parameters. A handler passes the object from jsonBody to
 * BodyFields, reads what it needs and then looks at error(); QueryFields works the same way for
 * the query. Both keep just the first problem, as a ready 400 reply, so single reads need no check
 * of their own. Values read must not be used until error() has been found empty.
 */
#include "rest/Envelope.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace sim {

HttpReply ok(const QJsonValue &data)
{
    QJsonObject body{{QStringLiteral("code"), 200}, {QStringLiteral("msg"), QStringLiteral("操作成功")}};
    // A default QJsonValue is null, not undefined, so ok() without an argument still writes
    // "data": null; only an undefined value leaves the member out.
    if (!data.isUndefined())
        body.insert(QStringLiteral("data"), data);
    return HttpReply{200, QByteArrayLiteral("application/json"), QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
}

HttpReply badRequest(const QString &msg) { return jsonError(400, 400, msg); }
HttpReply forbidden(const QString &msg) { return jsonError(403, 403, msg); }
HttpReply notFound(const QString &msg) { return jsonError(404, 404, msg); }
HttpReply tooLarge(const QString &msg) { return jsonError(413, 413, msg); }

QJsonObject page(const QJsonArray &all, const PageArgs &args)
{
    const qint64 total = all.size();
    // Pages count from 1: page 3 of size 10 covers indexes 20 to 29. A page past the end has no
    // records but still reports the full total.
    const qint64 first = (args.pageNum - 1) * args.pageSize;
    QJsonArray records;
    for (qint64 i = first; i < total && i < first + args.pageSize; ++i)
        records.append(all.at(i));
    // The page count rounds up: 21 records at size 10 make 3 pages, and no records make 0.
    // pageSize must not be 0 because of this division.
    return QJsonObject{{QStringLiteral("records"), records},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("size"), args.pageSize},
                       {QStringLiteral("current"), args.pageNum},
                       {QStringLiteral("pages"), (total + args.pageSize - 1) / args.pageSize}};
}

std::variant<QJsonObject, HttpReply> jsonBody(const HttpRequest &request, qsizetype maxBytes)
{
    // Tested first so that an oversized body is not parsed at all.
    if (request.body.size() > maxBytes)
        return tooLarge(QStringLiteral("请求体过大"));
    // Compares only the start, so "application/json; charset=utf-8" is accepted too.
    if (!request.header("content-type").toLower().startsWith("application/json"))
        return badRequest(QStringLiteral("请求体必须是 JSON（Content-Type: application/json）"));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &err);
    if (err.error != QJsonParseError::NoError)
        return badRequest(QStringLiteral("JSON 格式错误: %1").arg(err.errorString()));
    if (!doc.isObject())
        return badRequest(QStringLiteral("请求体必须是 JSON 对象"));
    return doc.object();
}

// Unknown members are looked for before anything is read, so this error wins over those found by
// the readers.
BodyFields::BodyFields(const QJsonObject &body, const QStringList &allowed) : m_body(body)
{
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!allowed.contains(it.key())) {
            fail(QStringLiteral("不支持的字段: %1").arg(it.key()));
            break;
        }
    }
}

void BodyFields::fail(const QString &msg)
{
    if (!m_error)
        m_error = badRequest(msg);
}

QJsonValue BodyFields::take(const QString &key, bool required)
{
    // Absent and null count as the same. The value is returned unchanged, so a reader can
    // recognise the case and return its neutral value without reporting a second problem.
    const QJsonValue v = m_body.value(key);
    if (required && (v.isUndefined() || v.isNull()))
        fail(QStringLiteral("缺少字段: %1").arg(key));
    return v;
}

double BodyFields::number(const QString &key, bool required)
{
    const QJsonValue v = take(key, required);
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        fail(QStringLiteral("字段 %1 必须是数字").arg(key));
        return 0;
    }
    return v.toDouble();
}

qint64 BodyFields::integer(const QString &key, bool required)
{
    const QJsonValue v = take(key, required);
    if (v.isUndefined() || v.isNull())
        return 0;
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::floor(d) || std::fabs(d) > 9.0e15) {
        fail(QStringLiteral("字段 %1 必须是整数").arg(key));
        return 0;
    }
    return qint64(d);
}

QString BodyFields::text(const QString &key, bool required, bool allowEmpty)
{
    const QJsonValue v = take(key, required);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString()) {
        fail(QStringLiteral("字段 %1 必须是文本").arg(key));
        return {};
    }
    // Trimming serves only this test; the text is returned with its spaces.
    if (!allowEmpty && v.toString().trimmed().isEmpty())
        fail(QStringLiteral("字段 %1 不能为空").arg(key));
    return v.toString();
}

bool BodyFields::boolean(const QString &key)
{
    const QJsonValue v = take(key, true);
    // take has already reported a missing or null value, so only a wrong type is left to report
    // here.
    if (!v.isBool() && !v.isUndefined() && !v.isNull())
        fail(QStringLiteral("字段 %1 必须是布尔值").arg(key));
    return v.toBool();
}

QJsonObject BodyFields::object(const QString &key)
{
    const QJsonValue v = take(key, true);
    if (!v.isObject() && !v.isUndefined() && !v.isNull())
        fail(QStringLiteral("字段 %1 必须是对象").arg(key));
    return v.toObject();
}

QJsonArray BodyFields::array(const QString &key)
{
    const QJsonValue v = take(key, true);
    if (!v.isArray() && !v.isUndefined() && !v.isNull())
        fail(QStringLiteral("字段 %1 必须是数组").arg(key));
    return v.toArray();
}

// Keeps a reference to the request, so this object must not outlive it.
QueryFields::QueryFields(const HttpRequest &request, const QStringList &allowed) : m_request(request)
{
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded)) {
        if (!allowed.contains(key)) {
            m_error = badRequest(QStringLiteral("不支持的查询参数: %1").arg(key));
            break;
        }
    }
}

bool QueryFields::has(const QString &key) const { return m_request.query.hasQueryItem(key); }

QString QueryFields::text(const QString &key) const { return m_request.queryValue(key); }

qint64 QueryFields::integer(const QString &key, qint64 fallback, qint64 min, qint64 max)
{
    if (!has(key))
        return fallback;
    // An optional minus and at most 15 digits; no plus, spaces or other characters a lenient conversion skips.
    const QString given = text(key);
    const QStringView digits = QStringView(given).mid(given.startsWith(u'-') ? 1 : 0);
    bool isNumber = !digits.isEmpty() && digits.size() <= 15
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Fifteen digits always fit into 64 bits, so the conversion cannot overflow. An empty value or
    // a lone minus has no digits and is refused like a number out of range.
    const qint64 value = isNumber ? given.toLongLong(&isNumber) : 0;
    if (!isNumber || value < min || value > max) {
        if (!m_error)
            m_error = badRequest(QStringLiteral("查询参数 %1 应为 %2 到 %3 之间的整数").arg(key).arg(min).arg(max));
        return fallback;
    }
    return value;
}

PageArgs QueryFields::pageArgs()
{
    PageArgs args;
    // These limits keep the offset computed in page below 1e11, and the minimum size of 1 rules
    // out a division by zero there.
    args.pageNum = integer(QStringLiteral("pageNum"), 1, 1, 1000000);
    args.pageSize = integer(QStringLiteral("pageSize"), 10, 1, 100000);
    return args;
}

} // namespace sim
