#pragma once

#include <QObject>
#include <QString>

namespace pelmora {

// The station's configuration: the training service's base URL, an extra certificate authority to trust
// for it, and the map tile URL template, read from an INI file (the configuration folder's "Pelmora.ini").
// A missing or malformed file falls back to the defaults with a warning.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString serviceBaseUrl READ serviceBaseUrl CONSTANT)
    Q_PROPERTY(QString caCertificate READ caCertificate CONSTANT)
    Q_PROPERTY(QString tileUrlTemplate READ tileUrlTemplate CONSTANT)
    Q_PROPERTY(bool voiceMuted READ voiceMuted CONSTANT)
public:
    static constexpr auto DefaultServiceBaseUrl = "http://127.0.0.1:8088/api";
    // {s} takes "01" to "04"; the map appends "appmaptile?style=..&x=..&y=..&z=..".
    static constexpr auto DefaultTileUrlTemplate = "http://127.0.0.1:8088/maptile/{s}/";

    explicit Settings(const QString &path, QObject *parent = nullptr);

    QString filePath() const { return m_path; }
    QString serviceBaseUrl() const { return m_serviceBaseUrl; }
    // [service] caCertificate: a PEM file of certificate authorities trusted beside the system's; "" for none.
    QString caCertificate() const { return m_caCertificate; }
    QString tileUrlTemplate() const { return m_tileUrlTemplate; }
    bool voiceMuted() const { return m_voiceMuted; }

private:
    QString m_path;
    QString m_serviceBaseUrl = QString::fromLatin1(DefaultServiceBaseUrl);
    QString m_caCertificate;
    QString m_tileUrlTemplate = QString::fromLatin1(DefaultTileUrlTemplate);
    bool m_voiceMuted = false;
};

} // namespace pelmora
