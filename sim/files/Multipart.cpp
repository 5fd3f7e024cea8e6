#include "files/Multipart.h"

#include <QRegularExpression>

namespace sim {

namespace {
QByteArray boundaryOf(const QByteArray &contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    static const QRegularExpression pattern(QStringLiteral("boundary=(?:\"([^\"]+)\"|([^;\\s]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(QString::fromLatin1(contentType));
    if (!m.hasMatch())
        return {};
    return (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toLatin1();
}

// Value of a parameter (name="…") in a Content-Disposition header.
QByteArray dispositionParam(const QByteArray &header, const QByteArray &key)
{
    const QRegularExpression pattern(QStringLiteral(";\\s*%1=\"([^\"]*)\"").arg(QString::fromLatin1(key)),
                                     QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(QString::fromUtf8(header));
    return m.hasMatch() ? m.captured(1).toUtf8() : QByteArray();
}

std::optional<MultipartPart> parsePart(const QByteArray &raw)
{
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    MultipartPart part;
    for (const QByteArray &line : raw.left(headerEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "content-disposition") {
            if (!value.toLower().startsWith("form-data"))
                return std::nullopt;
            part.name = dispositionParam(value, "name");
            part.fileName = dispositionParam(value, "filename");
        } else if (key == "content-type") {
            part.contentType = value;
        }
    }
    if (part.name.isEmpty())
        return std::nullopt;
    part.body = raw.mid(headerEnd + 4);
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
    if (boundary.isEmpty())
        return failed(QStringLiteral("请求必须是 multipart/form-data 并带有 boundary"));
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter))
        return failed(QStringLiteral("multipart 格式错误"));

    QList<MultipartPart> parts;
    qsizetype pos = delimiter.size();
    while (true) {
        if (body.mid(pos, 2) == "--")
            return parts; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return failed(QStringLiteral("multipart 格式错误"));
        pos += 2;
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0)
            return failed(QStringLiteral("multipart 缺少结束分隔符"));
        const auto part = parsePart(body.mid(pos, next - pos));
        if (!part)
            return failed(QStringLiteral("multipart 分段格式错误"));
        parts.append(*part);
        pos = next + 2 + delimiter.size();
    }
}

} // namespace sim
