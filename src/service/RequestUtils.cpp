/*
 * Helpers without shared state that check and reshape request paths, JSON objects, pictures and
 * addresses. Bad input is reported through the return value (an empty optional, an error text or
 * an empty string), so callers have to test the result before using it. RestClient passes each
 * request path through fillPath(), and CommonStore prepares its uploads with prepareImage().
 */
#include "service/RequestUtils.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUrl>

namespace pelmora {

namespace {
const QString kTooFewValues = QStringLiteral("URI 参数不足");
const QString kInvalidImage = QStringLiteral("Invalid Base64 format");

// A value that cannot stand as one path segment of its own: empty, or a dot segment that would
// move the request to another path (URLs keep "." and ".." unencoded).
bool unusable(const QString &value)
{
    return value.isEmpty() || value == QLatin1String(".") || value == QLatin1String("..");
}
} // namespace

std::optional<QString> fillPath(const QString &path, const QStringList &values, QString *error)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\{[^{}/]+\}|:[A-Za-z_][A-Za-z0-9_]*)"));
    QString out;
    qsizetype from = 0;
    qsizetype next = 0;
    auto it = placeholder.globalMatch(path);
    while (it.hasNext()) {
        const auto m = it.next();
        if (next >= values.size() || unusable(values.at(next))) {
            if (error)
                *error = kTooFewValues;
            return std::nullopt;
        }
        // `from` marks the end of the previous placeholder, so the text between placeholders is
        // copied unchanged. "/a/{id}/b" with the value "x/y" becomes "/a/" + "x%2Fy" + "/b".
        // Values left over at the end are ignored.
        out += path.mid(from, m.capturedStart() - from);
        out += QString::fromLatin1(QUrl::toPercentEncoding(values.at(next++)));
        from = m.capturedEnd();
    }
    out += path.mid(from);
    return out;
}

QJsonObject pickKeys(const QJsonObject &object, const QStringList &keys)
{
    QJsonObject out;
    for (const QString &k : keys) {
        if (object.contains(k))
            out.insert(k, object.value(k));
    }
    return out;
}

PreparedImage prepareImage(const QString &dataUrl, int maxWidth, int maxHeight)
{
    static const QRegularExpression header(QStringLiteral(R"(^data:(image/(?:jpeg|png|gif));base64,)"));
    const auto m = header.match(dataUrl);
    if (!m.hasMatch())
        return {{}, {}, kInvalidImage};
    const QString mime = m.captured(1);
    // With this option a stray character makes the decoding fail; by default it would be skipped
    // and damaged data could pass on to the image loader.
    const auto decoded = QByteArray::fromBase64Encoding(dataUrl.mid(m.capturedLength()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    QImage image;
    if (!decoded || !image.loadFromData(*decoded))
        return {{}, {}, kInvalidImage};

    const bool tooLarge = image.width() > maxWidth || image.height() > maxHeight;
    if (tooLarge) {
        // The smaller ratio decides, so both sides fit: 480 x 120 into 240 x 240 gives min(0.5,
        // 2.0) = 0.5 and a 240 x 60 picture. qMax(1, ...) matters for thin pictures: 1000 x 1 has
        // ratio 0.24, and its height would round to 0.
        const double ratio = std::min(double(maxWidth) / image.width(), double(maxHeight) / image.height());
        image = image.scaled(qMax(1, qRound(image.width() * ratio)), qMax(1, qRound(image.height() * ratio)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // "image/" has six characters, so "image/jpeg" leaves "jpeg", the name looked up among the
    // writer's formats.
    QByteArray format = mime.mid(6).toLatin1();
    QString outMime = mime;
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        // No encoder for this type (GIF): keep the original when it fits, else store it as PNG.
        if (!tooLarge)
            return {*decoded, mime, {}};
        format = "png";
        outMime = QStringLiteral("image/png");
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    if (!writer.write(image))
        return {{}, {}, kInvalidImage};
    return {bytes, outMime, {}};
}

QString serviceOriginUrl(const QString &url, const QUrl &serviceBase)
{
    // Fills in the default port, so an https address without a port equals one that names 443.
    const auto portOf = [](const QUrl &x) { return x.port(x.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // The host must not be empty, or an address without a host would match a base that has none
    // either.
    const bool sameOrigin = scheme == serviceBase.scheme().toLower() && !u.host().isEmpty()
                            && u.host().compare(serviceBase.host(), Qt::CaseInsensitive) == 0 && portOf(u) == portOf(serviceBase);
    return u.isValid() && web && u.userInfo().isEmpty() && sameOrigin ? u.toString() : QString();
}

} // namespace pelmora
