/*
 * Encodes text as a QR code, draws it square by square into a grey image and returns that as
 * Base64 JPEG.
 */
#include "qr/QrImage.h"

#include <QBuffer>
#include <QImage>
#include <qrencode.h>

namespace sim {

QByteArray qrJpegBase64(const QString &text)
{
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    constexpr int scale = 8, border = 4;
    // The border counts on both sides: a code 21 modules wide gives (21 + 8) * 8 = 232 pixels.
    const int size = (code->width + 2 * border) * scale;
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit says whether a module is dark; the others must be masked off.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar *line = image.scanLine((y + border) * scale + dy);
                std::fill_n(line + (x + border) * scale, scale, uchar(0));
            }
        }
    }
    QRcode_free(code);

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg.toBase64();
}

} // namespace sim
