#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace pelmora {

// Replaces the placeholders "{name}" and ":name" of a request path from left to right by the
// values in order. Each value is percent-encoded as one path segment, so a value can never add
// segments or a query. Fails (nullopt, *error = "URI 参数不足") when the values run out or a
// value is empty, "." or "..".
std::optional<QString> fillPath(const QString &path, const QStringList &values, QString *error = nullptr);

// The members of object named in keys, and no others.
QJsonObject pickKeys(const QJsonObject &object, const QStringList &keys);

struct PreparedImage {
    QByteArray bytes;
    QString mimeType;
    QString error; // "Invalid Base64 format" when the input is not a supported image
    bool ok() const { return error.isEmpty(); }
};

// Decodes a "data:image/<jpeg|png|gif>;base64,..." address, scales it down into maxWidth x
// maxHeight when larger (aspect kept), and encodes it again at quality 90 in the same type.
PreparedImage prepareImage(const QString &dataUrl, int maxWidth, int maxHeight);

// url when it is an http(s) address on the service's own origin (scheme, host and port of
// serviceBase), else an empty text: pictures named by the service's records load only from it.
QString serviceOriginUrl(const QString &url, const QUrl &serviceBase);

} // namespace pelmora
