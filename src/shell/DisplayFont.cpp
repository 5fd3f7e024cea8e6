/*
 * Registers the bundled font once per process and builds the application's default font from its
 * family plus a CJK fallback. The family is worked out on the first call and kept, even when
 * empty, so a QGuiApplication must exist by then and a failed registration is not retried.
 */
#include "shell/DisplayFont.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace pelmora {

QString registerDisplayFont()
{
    static const QString family = [] {
        const QResource face(QStringLiteral(":/fonts/gkai00mp.ttf"));
        if (!face.isValid())
            return QString();
        // Compiled-in resource data lives as long as the process; a compressed one must be unpacked.
        const QByteArray data = face.compressionAlgorithm() == QResource::NoCompression
                                    ? QByteArray::fromRawData(reinterpret_cast<const char *>(face.data()), face.size())
                                    : face.uncompressedData();
        // A rejected font gives id -1, which has no families, so value(0) returns an empty string
        // instead of indexing an empty list.
        return QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(data)).value(0);
    }();
    return family;
}

void useDisplayFont()
{
    const QString family = registerDisplayFont();
    QFont font(QStringList{family, QStringLiteral("WenQuanYi Micro Hei")});
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

} // namespace pelmora
