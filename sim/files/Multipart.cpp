/*
 * Parses a multipart/form-data body into its parts. The boundary comes from the Content-Type
 * header; parseMultipart() then walks the body from delimiter to delimiter and hands each stretch
 * between them to parsePart(), which separates headers from content. Any malformed part fails the
 * whole body, so callers get either the complete list or nothing plus a message.
 */
#include "files/Multipart.h"

namespace sim {

namespace {
// Splits "a; b=c; d=\"e;f\"" at the semicolons outside quotes.
QList<QByteArray> headerParams(const QByteArray &value)
{
    QList<QByteArray> out;
    QByteArray current;
    bool quoted = false;
    for (char c : value) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            out.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last piece is appended even when empty, so the list has at least one element and callers
    // may use first() unchecked.
    out.append(current.trimmed());
    return out;
}

// Value of key=value or key="value" among a header's parameters; empty when absent.
QByteArray paramValue(const QList<QByteArray> &params, const QByteArray &key)
{
    // Index 0 is the header's main value, such as "form-data", not a parameter. Names are
    // lowercased before the comparison, so key must be given in lower case.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const qsizetype eq = params[i].indexOf('=');
        if (eq < 0 || params[i].left(eq).trimmed().toLower() != key)
            continue;
        QByteArray v = params[i].mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

QByteArray boundaryOf(const QByteArray &contentType)
{
    const QList<QByteArray> params = headerParams(contentType);
    if (params.first().toLower() != "multipart/form-data")
        return {};
    return paramValue(params, "boundary");
}

std::optional<MultipartPart> parsePart(QByteArrayView raw)
{
    const qsizetype headerEnd = raw.indexOf(QByteArrayView("\r\n\r\n"));
    if (headerEnd < 0)
        return std::nullopt;
    MultipartPart part;
    // Splitting at '\n' leaves a '\r' at each line's end, which trimmed() removes. Lines without a
    // colon are skipped.
    for (const QByteArray &line : raw.first(headerEnd).toByteArray().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "content-disposition") {
            const QList<QByteArray> params = headerParams(value);
            if (params.first().toLower() != "form-data")
                return std::nullopt;
            part.name = paramValue(params, "name");
            part.fileName = paramValue(params, "filename");
        } else if (key == "content-type") {
            part.contentType = value;
        }
    }
    if (part.name.isEmpty())
        return std::nullopt;
    // The 4 skips the blank line's "\r\n\r\n". The content is copied, so the part does not depend
    // on the request body staying alive.
    part.body = raw.sliced(headerEnd + 4).toByteArray();
    return part;
}
} // namespace

std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &contentType, const QByteArray &body, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QByteArray boundary = boundaryOf(contentType);
    // 70 characters is the longest boundary the MIME standard allows.
    if (boundary.isEmpty() || boundary.size() > 70)
        return failed(QStringLiteral("请求必须是 multipart/form-data 并带有 boundary"));
    const QByteArray delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter, so it doesn't end up in the
    // part's content. The first delimiter opens the body and has no such break, hence the separate
    // startsWith test.
    const QByteArray separator = "\r\n" + delimiter;
    if (!body.startsWith(delimiter))
        return failed(QStringLiteral("multipart 格式错误"));

    // One pass from delimiter to delimiter; each search starts where the last one ended.
    QList<MultipartPart> parts;
    const QByteArrayView view(body);
    qsizetype pos = delimiter.size();
    // Gives an empty view when fewer than two bytes are left, so a truncated body matches neither
    // ending and is reported as malformed.
    const auto twoAt = [&view](qsizetype at) { return at + 2 <= view.size() ? view.sliced(at, 2) : QByteArrayView(); };
    while (true) {
        if (twoAt(pos) == QByteArrayView("--"))
            return parts; // closing delimiter
        if (twoAt(pos) != QByteArrayView("\r\n"))
            return failed(QStringLiteral("multipart 格式错误"));
        // Tested only once another part has begun, so a body with exactly maxMultipartParts parts
        // is still accepted.
        if (parts.size() == maxMultipartParts)
            return failed(QStringLiteral("multipart 分段过多（最多 %1 个）").arg(maxMultipartParts));
        pos += 2;
        const qsizetype next = view.indexOf(QByteArrayView(separator), pos);
        if (next < 0)
            return failed(QStringLiteral("multipart 缺少结束分隔符"));
        const auto part = parsePart(view.sliced(pos, next - pos));
        if (!part)
            return failed(QStringLiteral("multipart 分段格式错误"));
        parts.append(*part);
        // pos is again just behind a delimiter, as at the start of the loop. With boundary X the
        // separator "\r\n--X" is 5 bytes, so a match at 40 continues at 45.
        pos = next + separator.size();
    }
}

} // namespace sim
