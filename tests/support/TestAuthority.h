#pragma once

// A certificate authority made at test time with the openssl command-line tool, and server certificates
// for 127.0.0.1 it signs: valid, expired, or for another host name; plus a self-signed one no authority
// vouches for. Everything lives in a temporary folder. EC P-256 keys keep it fast.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

class TestAuthority {
public:
    struct Issued {
        QString cert;
        QString key;
    };

    // Makes the authority; check error() afterwards.
    TestAuthority()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("issued"));
        QFile(path("index.txt")).open(QIODevice::WriteOnly);
        QFile config(path("ca.cnf"));
        if (!config.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write ca.cnf");
            return;
        }
        config.write(QStringLiteral(R"([ca]
default_ca = test
[test]
database = %1/index.txt
new_certs_dir = %1/issued
rand_serial = yes
certificate = %1/ca.pem
private_key = %1/ca.key
default_md = sha256
policy = anything
unique_subject = no
[anything]
commonName = supplied
[here]
subjectAltName = IP:127.0.0.1, DNS:localhost
[elsewhere]
subjectAltName = DNS:elsewhere.example
)").arg(m_dir.path()).toUtf8());
        config.close();
        run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             path("ca.key"), "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=Pelmora Test CA"});
    }

    QString error() const { return m_error; }
    QString caCertificate() const { return path("ca.pem"); }

    // A certificate for 127.0.0.1 and localhost (extensions "here") or another host ("elsewhere"),
    // valid now or, with expired, only on 1 January 2020.
    Issued issue(const QString &name, const QString &extensions, bool expired = false)
    {
        const Issued out{path(name + ".pem"), path(name + ".key")};
        run({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", out.key,
             "-out", path(name + ".csr"), "-subj", "/CN=" + name});
        QStringList sign{"ca", "-batch", "-notext", "-config", path("ca.cnf"), "-extensions", extensions,
                         "-in", path(name + ".csr"), "-out", out.cert};
        if (expired)
            sign << "-startdate" << "20200101000000Z" << "-enddate" << "20200102000000Z";
        else
            sign << "-days" << "2";
        run(sign);
        return out;
    }

    // A certificate for 127.0.0.1 that signs itself, with an EC P-256 key or another openssl key type ("ed25519").
    Issued selfSigned(const QString &name, const QString &keyType = {})
    {
        const Issued out{path(name + ".pem"), path(name + ".key")};
        const QStringList key = keyType.isEmpty() ? QStringList{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"}
                                                  : QStringList{"-newkey", keyType};
        run(QStringList{"req", "-x509"} + key
            + QStringList{"-nodes", "-keyout", out.key, "-out", out.cert, "-days", "2", "-subj", "/CN=" + name, "-addext",
                          "subjectAltName = IP:127.0.0.1, DNS:localhost"});
        return out;
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void run(const QStringList &args)
    {
        if (!m_error.isEmpty())
            return;
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), args);
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            m_error = QStringLiteral("openssl %1 failed: %2 %3")
                          .arg(args.first(), openssl.errorString(), QString::fromLocal8Bit(openssl.readAll()));
    }

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace testsupport
