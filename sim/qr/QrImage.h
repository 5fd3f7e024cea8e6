#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// A QR code of text as a JPEG picture, Base64-encoded; empty when the text cannot be encoded.
QByteArray qrJpegBase64(const QString &text);

} // namespace sim
