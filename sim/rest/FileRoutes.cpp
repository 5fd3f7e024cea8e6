/*
 * Takes picture uploads through a signed route and serves stored files through an open one. upload
 * splits the multipart body, picks out one file and an optional type, checks size and format, and
 * hands the bytes to the file store. The reply carries the name and address under which the second
 * route serves the picture.
 */
#include "rest/Routes.h"

#include "files/Multipart.h"
#include "rest/Envelope.h"

#include <QRegularExpression>

namespace sim {

namespace {
// Room for the multipart framing around the largest accepted picture.
constexpr qsizetype maxUploadBody = FileStore::maxImageBytes + 64 * 1024;

HttpReply upload(RestContext &ctx, const HttpRequest &request)
{
    // Turns away a far too large request before it is parsed; the exact limit is applied to the
    // file part alone further down.
    if (request.body.size() > maxUploadBody)
        return tooLarge(QStringLiteral("文件不能超过5MB"));
    QString error;
    const auto parts = parseMultipart(request.header("content-type"), request.body, &error);
    if (!parts)
        return badRequest(error);

    // Points into parts, so it is valid only as long as that list is.
    const MultipartPart *file = nullptr;
    QString type;
    for (const MultipartPart &part : *parts) {
        if (part.name == "file") {
            if (file)
                return badRequest(QStringLiteral("只能上传一个文件"));
            file = &part;
        } else if (part.name == "type") {
            // Without this part, storeImage receives an empty type.
            type = QString::fromUtf8(part.body);
            static const QRegularExpression typePattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
            if (!typePattern.match(type).hasMatch())
                return badRequest(QStringLiteral("type 格式错误"));
        } else {
            return badRequest(QStringLiteral("不支持的表单字段: %1").arg(QString::fromUtf8(part.name)));
        }
    }
    // A file part without any bytes is treated like a missing one.
    if (!file || file->body.isEmpty())
        return badRequest(QStringLiteral("缺少文件 file"));
    if (file->body.size() > FileStore::maxImageBytes)
        return tooLarge(QStringLiteral("文件不能超过5MB"));
    // The format is judged from the bytes themselves, not from what the client declares.
    if (FileStore::sniffImageType(file->body).isEmpty())
        return badRequest(QStringLiteral("只支持 JPEG、PNG、GIF 图片"));
    const auto name = ctx.files.storeImage(file->body, type);
    if (!name)
        return jsonError(500, 500, QStringLiteral("文件保存失败"));
    return ok(QJsonObject{{QStringLiteral("fileUrl"), ctx.publicUrl(QStringLiteral("/files/") + *name)},
                          {QStringLiteral("fileName"), *name},
                          {QStringLiteral("size"), file->body.size()}});
}
} // namespace

void addFileRoutes(RestContext &ctx)
{
    ctx.addSigned("POST", QStringLiteral("/api/train/v1/files/upload"),
                  [&ctx](const HttpRequest &request, const Account &) { return upload(ctx, request); });
    ctx.addOpen("GET", QStringLiteral("/files/{name}"), [&ctx](const HttpRequest &request) {
        const auto file = ctx.files.read(request.args.value(0));
        if (!file)
            return notFound(QStringLiteral("文件不存在"));
        // Clients may reuse their copy for a day (86400 s), so a change under the same name could
        // go unnoticed that long.
        return HttpReply{200, file->mime.toLatin1(), file->bytes, {{"Cache-Control", "max-age=86400"}}};
    });
}

} // namespace sim
