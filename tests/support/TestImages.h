#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QString>

namespace testsupport {

// A w x h JPEG of one colour as a "data:image/jpeg;base64,..." address, as the map's export gives.
inline QString jpegDataUrl(int w, int h, QColor fill = Qt::darkGreen)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "JPEG");
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace testsupport
