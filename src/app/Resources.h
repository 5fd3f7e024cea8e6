#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace pelmora::resources {

// Packaged resources are looked up by the interface's absolute paths ("/audio/train/考试通过.mp3").
// A missing path yields an empty result, never an error.
bool exists(const QString &path);
QByteArray read(const QString &path);
// "qrc:" URL for QML and media players; empty when the resource is missing.
QUrl url(const QString &path);

} // namespace pelmora::resources
