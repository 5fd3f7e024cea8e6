#include "server/TlsFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

namespace sim {

namespace {
std::optional<QByteArray> readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

// Whether the private key belongs to the certificate. Qt cannot compare them directly, so the
// configuration serves one handshake to itself on 127.0.0.1: TLS refuses a key of another
// certificate when the server sets up its side. Without a loopback port nothing can be told.
// The kind of a PEM private key Qt cannot load, for the message; empty when it is none of them.
QString unusableKeyKind(const QByteArray &pem)
{
    if (pem.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----"))
        return QStringLiteral("an encrypted private key");
    if (pem.contains("-----BEGIN OPENSSH PRIVATE KEY-----"))
        return QStringLiteral("an OpenSSH private key");
    const QByteArray begin = "-----BEGIN PRIVATE KEY-----";
    const qsizetype start = pem.indexOf(begin);
    const qsizetype end = pem.indexOf("-----END PRIVATE KEY-----", start);
    if (start < 0 || end < 0)
        return {};
    // PKCS #8 names the algorithm by its object identifier (tag 06, length 03, then 1.3.101.x).
    const QByteArray der = QByteArray::fromBase64(pem.mid(start + begin.size(), end - start - begin.size()));
    for (const auto &[oid, name] : {std::pair{"\x06\x03\x2b\x65\x70", "Ed25519"}, {"\x06\x03\x2b\x65\x71", "Ed448"},
                                    {"\x06\x03\x2b\x65\x6e", "X25519"}, {"\x06\x03\x2b\x65\x6f", "X448"}}) {
        if (der.contains(QByteArrayView(oid, 5)))
            return QStringLiteral("an %1 private key").arg(QLatin1String(name));
    }
    return {};
}

bool keyBelongsToCertificate(const QSslConfiguration &configuration)
{
    QSslServer server;
    server.setSslConfiguration(configuration);
    if (!server.listen(QHostAddress::LocalHost, 0))
        return true;
    QSslSocket client;
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    QEventLoop loop;
    bool refused = false;
    const auto refuse = [&] {
        refused = true;
        loop.quit();
    };
    QObject::connect(&client, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QAbstractSocket::errorOccurred, &loop, refuse);
    QObject::connect(&server, &QSslServer::errorOccurred, &loop, refuse);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a stalled handshake tells nothing
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.serverPort());
    loop.exec();
    return !refused;
}
} // namespace

std::optional<QSslConfiguration> loadServerTls(const QString &certFile, const QString &keyFile, QString *error)
{
    if (!QSslSocket::supportsSsl()) {
        *error = QStringLiteral("TLS is not available (no TLS library found)");
        return std::nullopt;
    }
    const auto certBytes = readFile(certFile, error);
    if (!certBytes)
        return std::nullopt;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(*certBytes, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(certFile);
        return std::nullopt;
    }
    const auto keyBytes = readFile(keyFile, error);
    if (!keyBytes)
        return std::nullopt;
    QSslKey key;
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(*keyBytes, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        const QString kind = unusableKeyKind(*keyBytes);
        *error = kind.isEmpty() ? QStringLiteral("%1 holds no unencrypted PEM private key").arg(keyFile)
                                : QStringLiteral("%1 holds %2, which TLS here cannot use: give an RSA or EC (ECDSA) key")
                                      .arg(keyFile, kind);
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // stations bring no client certificate
    if (!keyBelongsToCertificate(configuration)) {
        *error = QStringLiteral("the private key in %1 does not belong to the certificate in %2").arg(keyFile, certFile);
        return std::nullopt;
    }
    return configuration;
}

} // namespace sim
