#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace sim {

struct MultipartPart {
    QByteArray name;        // form field name
    QByteArray fileName;    // empty for plain fields
    QByteArray contentType; // as claimed by the sender
    QByteArray body;
};

constexpr qsizetype maxMultipartParts = 16;

// Splits a "multipart/form-data" body of at most maxMultipartParts parts. Gives nothing (and a reason in error) when the content type has no
// boundary or the body is not well formed.
std::optional<QList<MultipartPart>> parseMultipart(const QByteArray &contentType, const QByteArray &body, QString *error);

} // namespace sim
