#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace sim {

// Uploaded pictures, kept under "<dataDir>/uploads" with their metadata in the school database's "files" table.
class FileStore {
public:
    static constexpr qint64 maxImageBytes = 5 * 1024 * 1024;

    FileStore(QSqlDatabase db, QString dataDir);

    // "image/jpeg", "image/png" or "image/gif" judged by the leading bytes; empty for anything else.
    static QString sniffImageType(const QByteArray &bytes);
    // A stored file name as produced by storeImage (guards against paths reaching the disk).
    static bool isValidName(const QString &name);

    // Stores an image whose type was sniffed; returns the new file's name, or nothing when it could not be written.
    std::optional<QString> storeImage(const QByteArray &bytes, const QString &type);

    struct File {
        QString mime;
        QByteArray bytes;
    };
    std::optional<File> read(const QString &name) const;
    // Whether storeImage handed out this name.
    bool contains(const QString &name) const;

private:
    QString uploadsDir() const;
    QSqlDatabase m_db;
    QString m_dataDir;
};

} // namespace sim
