#pragma once

#include <QList>
#include <QSslError>
#include <QString>

namespace pelmora {

// Adds the PEM certificate(s) in path to the certificate authorities that every TLS connection of this
// process trusts, beside the system's (REST requests, the drone link and tiles all start from the default
// configuration). An empty path changes nothing; a file that cannot be read or holds no certificate is
// reported with one warning and the system's authorities stay the only ones. Returns how many were added.
// Call before any network object exists. Verification itself is never relaxed.
int trustExtraCaCertificates(const QString &path);

// The operator's text for a TLS handshake the station refused: the certificate's issuer is unknown, it has
// expired (or is not yet valid), or it names another host; any other problem is named by Qt's text.
QString tlsFailureText(const QList<QSslError> &errors);

} // namespace pelmora
