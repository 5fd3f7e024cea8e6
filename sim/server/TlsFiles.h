#pragma once

#include <QSslConfiguration>
#include <QString>
#include <optional>

namespace sim {

// The server side of TLS from PEM files: certFile holds the server's certificate, optionally followed by
// its chain; keyFile its private key (RSA, EC or DSA, unencrypted). Nothing or an error text in *error
// when a file cannot be read, holds no certificate or key, or the key is not the certificate's.
std::optional<QSslConfiguration> loadServerTls(const QString &certFile, const QString &keyFile, QString *error);

} // namespace sim
