// pelmora-sim's drone link over a WebSocket handshake made by hand on a raw socket: client frames must be
// masked; an unmasked one, also right after or inside the bytes of good ones or sent with the upgrade request,
// is answered with close 1002 after the 101 (and an oversized one with 1009). Links that end at once leave
// no device warnings.

#include "support/SimProcess.h"
#include "support/SimRequest.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <optional>

using namespace testsupport;

namespace {
constexpr int kWaitMs = 15000;

// A client frame: FIN, the opcode, the length (7 or 16 bits) and, when masked, a key and the masked payload.
QByteArray clientFrame(const QByteArray &payload, bool masked, quint8 opcode = 0x1)
{
    QByteArray out(1, char(0x80 | opcode));
    const char maskBit = masked ? char(0x80) : char(0);
    if (payload.size() < 126) {
        out += char(maskBit | char(payload.size()));
    } else {
        out += char(maskBit | 126);
        out += char(payload.size() >> 8);
        out += char(payload.size() & 0xff);
    }
    if (!masked)
        return out + payload;
    const QByteArray key("\x1f\x2e\x3d\x4c", 4);
    out += key;
    for (qsizetype i = 0; i < payload.size(); ++i)
        out += char(payload[i] ^ key[i % 4]);
    return out;
}

struct ServerFrame {
    int opcode = 0;
    QByteArray payload;
};

// The next (unmasked, unfragmented) frame from the server; nothing once the connection ends without one.
std::optional<ServerFrame> nextFrame(QTcpSocket &socket, QByteArray &buffer)
{
    for (;;) {
        if (buffer.size() >= 2) {
            qsizetype header = 2;
            quint64 length = quint8(buffer[1]) & 0x7f;
            if (length == 126 && buffer.size() >= 4) {
                length = qFromBigEndian<quint16>(buffer.constData() + 2);
                header = 4;
            } else if (length == 127 && buffer.size() >= 10) {
                length = qFromBigEndian<quint64>(buffer.constData() + 2);
                header = 10;
            }
            if (length < 126 || header > 2) {
                if (buffer.size() >= header + qsizetype(length)) {
                    ServerFrame frame{quint8(buffer[0]) & 0x0f, buffer.mid(header, qsizetype(length))};
                    buffer.remove(0, header + qsizetype(length));
                    return frame;
                }
            }
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kWaitMs))
            return std::nullopt;
        buffer += socket.readAll();
    }
}
} // namespace

class TestUnmaskedFrames : public QObject {
    Q_OBJECT
    std::unique_ptr<SimProcess> m_sim;
    QString m_token;

private slots:
    void initTestCase()
    {
        // Every request is logged, so a test can tell when the simulator has served one.
        qputenv("QT_LOGGING_RULES", "pelmora.sim.http.debug=true");
        m_sim = std::make_unique<SimProcess>(QStringList{}, QString(), QProcess::SeparateChannels);
        QVERIFY2(m_sim->ok(), qPrintable(m_sim->error()));
        QNetworkAccessManager nam;
        const QString scene = simRequest(nam, m_sim->baseUrl(), "GET", "/api/user/wechat/mini/qrcode", {}, kWaitMs)
                                  .value("data").toObject().value("sceneId").toString();
        const QJsonObject signIn{{"phone", "13857120001"}, {"password", "pelmora2024"}, {"sceneId", scene}};
        m_token = simRequest(nam, m_sim->baseUrl(), "POST", "/api/user/user/token", QJsonDocument(signIn).toJson(), kWaitMs)
                      .value("data").toObject().value("token").toString();
        QVERIFY(!m_token.isEmpty());
    }

    void clientFramesMustBeMasked_data()
    {
        QTest::addColumn<QByteArray>("withUpgrade");   // sent in the same write as the upgrade request
        QTest::addColumn<QList<QByteArray>>("writes"); // written one after the other, after the 101
        QTest::addColumn<bool>("pingAnswered");
        QTest::addColumn<int>("closeCode"); // 0: the link stays open

        const QByteArray ping = clientFrame("ping", true);
        const QByteArray unmaskedPing = clientFrame("ping", false);
        const QByteArray longText = clientFrame(QByteArray(300, 'x'), true); // a 16-bit length
        QTest::newRow("masked ping is answered") << QByteArray() << QList<QByteArray>{ping} << true << 0;
        QTest::newRow("unmasked text frame") << QByteArray() << QList<QByteArray>{unmaskedPing} << false << 1002;
        QTest::newRow("unmasked close frame") << QByteArray() << QList<QByteArray>{clientFrame("\x03\xe8", false, 0x8)} << false << 1002;
        QTest::newRow("unmasked right after a masked frame")
            << QByteArray() << QList<QByteArray>{longText + ping + unmaskedPing} << true << 1002;
        QTest::newRow("frame over the size limit") // a 64-bit length of 2^40 bytes
            << QByteArray() << QList<QByteArray>{QByteArray("\x81\xff\x00\x00\x01\x00\x00\x00\x00\x00\x1f\x2e\x3d\x4c", 14)} << false << 1009;
        QTest::newRow("masked frame split across writes, then unmasked")
            << QByteArray() << QList<QByteArray>{ping.left(3), ping.mid(3) + longText.left(5), longText.mid(5) + unmaskedPing} << true
            << 1002;
        QTest::newRow("unmasked with the upgrade request") << unmaskedPing << QList<QByteArray>{} << false << 1002;
        QTest::newRow("masked with the upgrade request") << ping << QList<QByteArray>{} << true << 0;
    }

    void clientFramesMustBeMasked()
    {
        QFETCH(QByteArray, withUpgrade);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(bool, pingAnswered);
        QFETCH(int, closeCode);

        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_sim->baseUrl().port()));
        QVERIFY(socket.waitForConnected(kWaitMs));
        socket.write("GET /api/data/ws?droneSn=PLM24A0001&token=" + QUrl::toPercentEncoding(m_token) + " HTTP/1.1\r\n"
                     "Host: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" + withUpgrade);
        QByteArray buffer;
        while (!buffer.contains("\r\n\r\n")) {
            QVERIFY(socket.waitForReadyRead(kWaitMs));
            buffer += socket.readAll();
        }
        QVERIFY2(buffer.startsWith("HTTP/1.1 101"), buffer.constData());
        buffer.remove(0, buffer.indexOf("\r\n\r\n") + 4);

        for (const QByteArray &bytes : writes) {
            socket.write(bytes);
            QVERIFY(socket.waitForBytesWritten(kWaitMs));
        }

        bool sawPing = false;
        std::optional<int> code;
        while (auto frame = nextFrame(socket, buffer)) {
            if (frame->opcode == 0x1 && frame->payload == "ping")
                sawPing = true;
            if (frame->opcode == 0x8) {
                QVERIFY(frame->payload.size() >= 2);
                code = qFromBigEndian<quint16>(frame->payload.constData());
                break;
            }
            if (closeCode == 0 && sawPing)
                break;
        }
        QCOMPARE(sawPing, pingAnswered);
        if (closeCode == 0) {
            QVERIFY(!code);
            QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
            return;
        }
        QCOMPARE(code.value_or(0), closeCode);
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(kWaitMs));
    }

    // Links that end at once, refused or not and with or without a bad frame, leave no device warnings in the
    // simulator's log (a socket already closed is neither read nor written).
    void earlyEndsLeaveNoWarnings_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("withUpgrade");
        QTest::newRow("refused link") << false << QByteArray();
        QTest::newRow("refused link with an unmasked frame") << false << clientFrame("ping", false);
        QTest::newRow("refused link with a masked frame") << false << clientFrame("ping", true);
        QTest::newRow("link with an unmasked frame") << true << clientFrame("ping", false);
    }

    void earlyEndsLeaveNoWarnings()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, withUpgrade);
        static int round = 0;
        const QByteArray marker = "/api/after-early-end-" + QByteArray::number(++round);
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_sim->baseUrl().port()));
        QVERIFY(socket.waitForConnected(kWaitMs));
        const QByteArray token = signedIn ? "&token=" + QUrl::toPercentEncoding(m_token) : QByteArray();
        socket.write("GET /api/data/ws?droneSn=PLM24A0001" + token + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                     "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"
                     + withUpgrade);
        QVERIFY(socket.waitForBytesWritten(kWaitMs));
        socket.close();
        // A request served after the early end, then the log up to its line.
        QTcpSocket next;
        next.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_sim->baseUrl().port()));
        QVERIFY(next.waitForConnected(kWaitMs));
        next.write("GET " + marker + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(next.waitForReadyRead(kWaitMs));
        QProcess &sim = m_sim->process();
        sim.setReadChannel(QProcess::StandardError);
        QByteArray log = sim.readAllStandardError();
        while (!log.contains(marker) && sim.waitForReadyRead(kWaitMs))
            log += sim.readAllStandardError();
        QVERIFY2(log.contains(marker), log.constData());
        QVERIFY2(!log.contains("QIODevice"), log.constData());
    }
};

QTEST_GUILESS_MAIN(TestUnmaskedFrames)
#include "tst_unmasked_frames.moc"
