/*
 * Adds PEM certificates from a configured file to the process-wide default TLS configuration, and
 * turns the errors of a failed handshake into one operator text. The first function works by
 * changing Qt's shared default, so it has to run before the connections that should trust the
 * file. The second keeps no state and picks its text by a fixed priority, not by the order in
 * which Qt lists the errors.
 */
#include "app/Tls.h"

#include "app/Log.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <algorithm>

namespace pelmora {

int trustExtraCaCertificates(const QString &path)
{
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp).noquote() << "service/caCertificate" << path << "cannot be read - using the system's certificate authorities only";
        return 0;
    }
    QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    // Null entries are dropped first, so the emptiness test and the returned count cover only
    // certificates that were parsed.
    certificates.removeIf([](const QSslCertificate &c) { return c.isNull(); });
    if (certificates.isEmpty()) {
        qCWarning(lcApp).noquote() << "service/caCertificate" << path << "holds no PEM certificate - using the system's certificate authorities only";
        return 0;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Where the system's authorities are loaded on demand the list is empty, and setting any certificate
    // turns that loading off: name them explicitly so they stay trusted.
    QList<QSslCertificate> authorities = configuration.caCertificates();
    if (authorities.isEmpty())
        authorities = QSslConfiguration::systemCaCertificates();
    configuration.setCaCertificates(authorities + certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    // Counts what the file contributed, not the whole trust list: a file with two certificates
    // gives 2 however many the system has.
    return int(certificates.size());
}

QString tlsFailureText(const QList<QSslError> &errors)
{
    // The inner lambda copies the initializer_list, which only refers to its array; that array
    // lives until the whole has(...) call ends, long enough for any_of. With an expired and a
    // self-signed error together, the first test already matches and the issuer text wins.
    const auto has = [&errors](std::initializer_list<QSslError::SslError> kinds) {
        return std::any_of(errors.begin(), errors.end(), [kinds](const QSslError &e) {
            return std::find(kinds.begin(), kinds.end(), e.error()) != kinds.end();
        });
    };
    // An unknown issuer first: then nothing else about the certificate can be believed.
    if (has({QSslError::UnableToGetIssuerCertificate, QSslError::UnableToGetLocalIssuerCertificate,
             QSslError::UnableToVerifyFirstCertificate, QSslError::SelfSignedCertificate,
             QSslError::SelfSignedCertificateInChain, QSslError::CertificateUntrusted}))
        return QStringLiteral("服务证书的颁发机构不受信任");
    if (has({QSslError::CertificateExpired, QSslError::CertificateNotYetValid}))
        return QStringLiteral("服务证书已过期或尚未生效");
    if (has({QSslError::HostNameMismatch}))
        return QStringLiteral("服务证书与服务地址不符");
    // Only the first remaining error is named, so further ones do not reach the operator.
    if (!errors.isEmpty())
        return QStringLiteral("服务证书无效：%1").arg(errors.first().errorString());
    return QStringLiteral("与服务的安全连接失败");
}

} // namespace pelmora
