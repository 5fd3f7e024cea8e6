/*
 * Keeps uploaded pictures as files on disk, with one database row per picture. storeImage() judges
 * the type by content, writes the file under a fresh random name and then inserts the row, undoing
 * the file if the insert fails. Readers check the name's form before using it and need the row as
 * well, so a file without a row is not served.
 */
#include "files/FileStore.h"

#include "sql/Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace sim {

FileStore::FileStore(QSqlDatabase db, QString dataDir) : m_db(std::move(db)), m_dataDir(std::move(dataDir)) {}

QString FileStore::sniffImageType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    return {};
}

bool FileStore::isValidName(const QString &name)
{
    // Matches what storeImage() builds: 32 lowercase hex digits and one of three extensions. A new
    // image type needs its extension here, or its stored files could not be read back.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}\\.(jpg|png|gif)$"));
    return pattern.match(name).hasMatch();
}

QString FileStore::uploadsDir() const { return QDir(m_dataDir).filePath(QStringLiteral("uploads")); }

std::optional<QString> FileStore::storeImage(const QByteArray &bytes, const QString &type)
{
    const QString mime = sniffImageType(bytes);
    if (mime.isEmpty() || !QDir().mkpath(uploadsDir()))
        return std::nullopt;
    // mid(6) drops "image/", so "image/png" gives "png"; JPEG is the exception because its
    // extension is jpg.
    const QString ext = mime == QLatin1String("image/jpeg") ? QStringLiteral("jpg") : mime.mid(6);
    const QString name = QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('.') + ext;
    const QString path = QDir(uploadsDir()).filePath(name);

    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed or short write
    // leaves nothing under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    // A null text would be stored as NULL; a missing type is the empty one.
    QSqlQuery q = runSql(m_db, QStringLiteral("INSERT INTO files (name, mime, size, type, create_time) VALUES (?, ?, ?, ?, ?)"),
                         {name, mime, bytes.size(), type.isNull() ? QStringLiteral("") : type, QDateTime::currentMSecsSinceEpoch()});
    if (q.numRowsAffected() != 1) {
        QFile::remove(path);
        return std::nullopt;
    }
    return name;
}

bool FileStore::contains(const QString &name) const
{
    return isValidName(name) && runSql(m_db, QStringLiteral("SELECT 1 FROM files WHERE name = ?"), {name}).next();
}

std::optional<FileStore::File> FileStore::read(const QString &name) const
{
    if (!isValidName(name))
        return std::nullopt;
    QSqlQuery q = runSql(m_db, QStringLiteral("SELECT mime FROM files WHERE name = ?"), {name});
    if (!q.next())
        return std::nullopt;
    QFile file(QDir(uploadsDir()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return File{q.value(0).toString(), file.readAll()};
}

} // namespace sim
