// pelmora-sim's HTTP transport over real sockets on 127.0.0.1, in virtual time: pipelined requests, limits,
// idle and slow connections, TLS handshakes, and who may use the local control interface.

#include "ManualSimClock.h"
#include "server/SimServer.h"
#include "server/TlsFiles.h"
#include "support/TestAuthority.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace sim;

namespace {
// A default Response has status 0 and an empty body, so value(0) on an empty list fails the
// comparisons instead of crashing.
struct Response {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

HttpReply text(const QByteArray &body) { return HttpReply{200, "text/plain", body, {}}; }
} // namespace

class TstSimServer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pipelinedRequestsAreAnsweredInOrder();
    void idleAndSlowConnectionsAreClosed_data();
    void idleAndSlowConnectionsAreClosed();
    void refusedHeads_data();
    void refusedHeads();
    void controlInterfaceIsLocalOnly_data();
    void controlInterfaceIsLocalOnly();
    void tlsHandshakeHasATimeLimit_data();
    void tlsHandshakeHasATimeLimit();

private:
    // A connection that has had one answer, so the server has taken it and its idle time starts now.
    bool connectClient(QTcpSocket &client);
    // Encrypts a client (connecting it first unless it is connected) and has one answer over it.
    bool encryptAndAsk(QSslSocket &client, quint16 port);
    // Reads count complete answers (or fewer when the connection ends).
    QList<Response> read(QTcpSocket &client, int count);

    // Declared before the server so that it is destroyed after it: the server is constructed on
    // this clock and the tests move its time through it.
    std::unique_ptr<ManualSimClock> m_clock;
    std::unique_ptr<SimServer> m_server;
    // Bytes received but not yet returned by read(). All sockets of a test share it, so one
    // client's answers must be read out before another client is read.
    QByteArray m_buffer;
};

// Qt Test runs this before each data row, so every row gets a new server and a clock no other row
// has advanced.
void TstSimServer::init()
{
    // A connection the client closed is not read from again.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("device not open")));
    m_clock = std::make_unique<ManualSimClock>();
    // Idle limit in virtual milliseconds, then the largest head and the largest body in bytes; the
    // data rows below are chosen around these three numbers.
    m_server = std::make_unique<SimServer>(*m_clock, HttpConnection::Limits{30000, 1024, 4096});
    m_server->addRoute("GET", QStringLiteral("/a"), [](const HttpRequest &) { return text("a"); });
    m_server->addRoute("GET", QStringLiteral("/b"), [](const HttpRequest &) { return text("b"); });
    m_server->addRoute("POST", QStringLiteral("/echo"), [](const HttpRequest &r) { return text(r.body); });
    m_server->addRoute("GET", QStringLiteral("/sim/ping"), [](const HttpRequest &) { return text("pong"); });
    // Port 0 lets the system pick a free port, which connectClient() then asks the server for.
    QVERIFY(m_server->listen(0));
    // Bytes left by an earlier row would otherwise be parsed as this row's first answer.
    m_buffer.clear();
}

void TstSimServer::cleanup()
{
    m_server.reset();
    m_clock.reset();
}

bool TstSimServer::connectClient(QTcpSocket &client)
{
    // The spy exists before the connect starts, so the signal cannot be missed; its wait runs the
    // event loop.
    QSignalSpy connected(&client, &QTcpSocket::connected);
    client.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
    if (!connected.wait(5000))
        return false;
    client.write("GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return read(client, 1).value(0).body == "a";
}

bool TstSimServer::encryptAndAsk(QSslSocket &client, quint16 port)
{
    QSignalSpy encrypted(&client, &QSslSocket::encrypted);
    // The test certificate is self-signed, so verifying the peer would fail the handshake.
    client.setPeerVerifyMode(QSslSocket::VerifyNone);
    // A socket already connected in plain TCP, like the stalled one in the TLS test, starts its
    // handshake here and port goes unused.
    if (client.state() == QAbstractSocket::ConnectedState)
        client.startClientEncryption();
    else
        client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    if (!encrypted.wait(5000))
        return false;
    client.write("GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return read(client, 1).value(0).body == "a";
}

// Cuts answers off the front of m_buffer and waits for more bytes only when no complete one is
// there. Stops early when the connection has ended or five seconds bring nothing; a partial answer
// stays in the buffer and is not returned.
QList<Response> TstSimServer::read(QTcpSocket &client, int count)
{
    QList<Response> out;
    while (out.size() < count) {
        // Reading comes before the state check below, so answers that arrive together with the
        // close are still parsed.
        m_buffer += client.readAll();
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            Response r;
            r.head = m_buffer.left(headEnd);
            // "HTTP/1.1 200 OK" split at spaces has 200 at index 1; a malformed first line gives
            // 0.
            r.status = r.head.split(' ').value(1).toInt();
            qsizetype length = 0;
            // Splitting at '\n' leaves a '\r' on the line, which trimmed() removes:
            // "Content-Length: 11\r" becomes " 11\r" after its 15-character name, then 11. Without
            // the header the body counts as empty.
            for (const QByteArray &line : r.head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The 4 is the blank line's "\r\n\r\n": a 40-byte head with an 11-byte body is
            // complete at 55 bytes.
            if (m_buffer.size() >= headEnd + 4 + length) {
                r.body = m_buffer.mid(headEnd + 4, length);
                // Removes just this answer; what follows may be the next one, so the loop parses
                // again before it waits.
                m_buffer.remove(0, headEnd + 4 + length);
                out.append(r);
                continue;
            }
        }
        if (client.state() != QAbstractSocket::ConnectedState)
            break;
        // More bytes or the end of the connection, whichever comes first.
        QEventLoop loop;
        connect(&client, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
        connect(&client, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        // Real time, not the simulated clock. With the loop as its context, the timer cannot fire
        // after the loop is gone.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        // Nothing to read and still connected means the timer ended the wait. After a disconnect
        // the loop goes round once more to parse what is left.
        if (client.bytesAvailable() == 0 && client.state() == QAbstractSocket::ConnectedState)
            break;
    }
    return out;
}

// Several requests in one write are each answered, in order, on the same connection.
void TstSimServer::pipelinedRequestsAreAnsweredInOrder()
{
    QTcpSocket client;
    QVERIFY(connectClient(client));
    // The echoed body is 5 + 4 + 2 = 11 bytes and contains a blank line, so a server that looked
    // for "\r\n\r\n" instead of counting would cut it short.
    client.write("GET /b HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                 "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 11\r\n\r\nhello\r\n\r\nyo"
                 "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                 "GET /b HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
                 "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Asks for one more than expected, so that read() returns only once the connection ends or
    // goes quiet.
    const QList<Response> answers = read(client, 5);
    QStringList bodies;
    for (const Response &r : answers)
        bodies << QString::fromLatin1(r.body);
    // The fourth asked to close: the fifth is left to the client to send again.
    QCOMPARE(bodies, (QStringList{"b", "hello\r\n\r\nyo", "a", "b"}));
    QVERIFY(answers.last().head.contains("Connection: close"));
    QCOMPARE(client.state(), QAbstractSocket::UnconnectedState);
}

void TstSimServer::idleAndSlowConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("first");  // sent before the time passes
    QTest::addColumn<QByteArray>("rest");   // completes the request when the connection stays
    QTest::addColumn<qint64>("passMs");
    QTest::addColumn<bool>("closed");
    const QByteArray get = "GET /a HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // The limit is exact: 29999 ms keeps the connection and 30000 ms ends it.
    QTest::newRow("silent, just in time") << QByteArray() << get << qint64(29999) << false;
    QTest::newRow("silent") << QByteArray() << get << qint64(30000) << true;
    // The first 20 bytes end inside the header name, after "Hos", so the server holds an
    // unfinished head while time passes.
    QTest::newRow("half a head, just in time") << get.left(20) << get.mid(20) << qint64(29999) << false;
    QTest::newRow("half a head") << get.left(20) << get.mid(20) << qint64(30000) << true;
    // Five of the ten announced bytes: a complete head does not exempt a request from the limit.
    QTest::newRow("body shorter than announced")
        << QByteArray("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n12345") << QByteArray("67890")
        << qint64(30000) << true;
    QTest::newRow("websocket handshake never finished")
        << QByteArray("GET /api/data/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n") << QByteArray()
        << qint64(30000) << true;
}

void TstSimServer::idleAndSlowConnectionsAreClosed()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, rest);
    QFETCH(qint64, passMs);
    QFETCH(bool, closed);
    QTcpSocket client;
    QVERIFY(connectClient(client));
    QSignalSpy gone(&client, &QTcpSocket::disconnected);
    // With nothing to write, waitForBytesWritten() returns false and would fail the silent rows.
    if (!first.isEmpty()) {
        client.write(first);
        QVERIFY(client.waitForBytesWritten(5000));
    }
    // Only virtual time jumps here; the spy above is already in place to catch the close.
    m_clock->advance(passMs);
    if (closed) {
        QVERIFY(gone.wait(5000));
        return;
    }
    client.write(rest);
    QCOMPARE(read(client, 1).value(0).status, 200);
    // The 200 must have come over the original connection, without a close in between.
    QCOMPARE(gone.count(), 0);
}

// Heads and bodies the server will not read are answered with an error, then the connection ends.
void TstSimServer::refusedHeads_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("head over the limit") << "GET /a HTTP/1.1\r\nX-Long: " + QByteArray(2000, 'x') + "\r\n\r\n" << 431;
    // No body is sent, so the refusal has to come from the announced 5000 bytes alone, against a
    // limit of 4096.
    QTest::newRow("body over the limit") << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: 5000\r\n\r\n") << 413;
    QTest::newRow("chunked body") << QByteArray("POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << 501;
    // Ordinary number parsing takes "+1" as 1; the server has to refuse the sign.
    QTest::newRow("signed length") << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: +1\r\n\r\nx") << 400;
    QTest::newRow("two lengths") << QByteArray("POST /echo HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy") << 400;
    QTest::newRow("not http") << QByteArray("HELLO\r\n\r\n") << 400;
}

void TstSimServer::refusedHeads()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QTcpSocket client;
    QVERIFY(connectClient(client));
    client.write(request);
    // Asking for two shows that exactly one answer comes. If the server kept the connection open,
    // read() would give up after five seconds and the state check below would fail.
    const QList<Response> answers = read(client, 2);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].status, status);
    QVERIFY(answers[0].body.contains("\"msg\""));
    QCOMPARE(client.state(), QAbstractSocket::UnconnectedState);
}

void TstSimServer::controlInterfaceIsLocalOnly_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    QTest::newRow("loopback address") << QByteArray("/sim/ping") << QByteArray("Host: 127.0.0.1:8080\r\n") << 200;
    QTest::newRow("localhost") << QByteArray("/sim/ping") << QByteArray("Host: localhost\r\n") << 200;
    QTest::newRow("loopback v6") << QByteArray("/sim/ping") << QByteArray("Host: [::1]:8080\r\n") << 200;
    QTest::newRow("rebound name") << QByteArray("/sim/ping") << QByteArray("Host: attacker.example:8080\r\n") << 403;
    // Begins with the loopback address but is another name, so matching by prefix would wrongly
    // admit it.
    QTest::newRow("loopback-looking name") << QByteArray("/sim/ping") << QByteArray("Host: 127.0.0.1.attacker.example\r\n") << 403;
    QTest::newRow("no host") << QByteArray("/sim/ping") << QByteArray() << 403;
    // The Host is local, yet a foreign Origin alone is enough for a refusal.
    QTest::newRow("from a web page") << QByteArray("/sim/ping")
                                     << QByteArray("Host: 127.0.0.1\r\nOrigin: https://attacker.example\r\n") << 403;
    QTest::newRow("REST is not control") << QByteArray("/a") << QByteArray("Host: attacker.example\r\n") << 200;
    // The guard sees the path as the router routes it; an encoded slash is refused wherever it is.
    const QByteArray page = "Host: attacker.example\r\nOrigin: https://attacker.example\r\n";
    for (const char *path : {"/%2Fsim/ping", "/%2fsim/ping", "/%2F%2Fsim/ping", "/sim%2Fping", "/a%2F"})
        QTest::newRow(path) << QByteArray(path) << page << 400;
    // Each of these reduces to /sim/ping: in "/x/../sim/ping" the ".." cancels x, and "%2e%2E"
    // decodes to the same "..". The 403 shows that the guard recognised them.
    for (const char *path : {"//sim/ping", "/./sim/ping", "/x/../sim/ping", "/x/%2e%2E/sim/ping", "/sim//ping/", "/sim/ping?x=/a"})
        QTest::newRow(path) << QByteArray(path) << page << 403;
    // Empty and "." segments drop out and ".." cancels x, leaving /sim/ping; the 200 shows that
    // the router reduces the path too.
    QTest::newRow("routed alike from here") << QByteArray("//x/.././sim//ping") << QByteArray("Host: 127.0.0.1\r\n") << 200;
}

void TstSimServer::controlInterfaceIsLocalOnly()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    QTcpSocket client;
    QVERIFY(connectClient(client));
    client.write("GET " + path + " HTTP/1.1\r\n" + headers + "\r\n");
    const Response answer = read(client, 1).value(0);
    QCOMPARE(answer.status, status);
    if (status != 200)
        QVERIFY(answer.body.contains("\"msg\""));
}

// A client that never starts its handshake is dropped at the handshake limit; until then it keeps its
// place, and it holds up no other client.
void TstSimServer::tlsHandshakeHasATimeLimit_data()
{
    QTest::addColumn<qint64>("passMs");
    QTest::addColumn<bool>("closed");
    QTest::newRow("just in time") << qint64(9999) << false;
    QTest::newRow("too late") << qint64(10000) << true;
}

void TstSimServer::tlsHandshakeHasATimeLimit()
{
    QFETCH(qint64, passMs);
    QFETCH(bool, closed);
    testsupport::TestAuthority ca;
    const auto files = ca.selfSigned(QStringLiteral("here"));
    QVERIFY2(ca.error().isEmpty(), qPrintable(ca.error()));
    QString error;
    const auto tls = loadServerTls(files.cert, files.key, &error);
    QVERIFY2(tls, qPrintable(error));
    // A separate server, since the one from init() has no TLS, but on the same clock. The fourth
    // limit is the handshake's 10000 ms; being below the idle limit of 30000, it is what ends the
    // stalled connection.
    SimServer server(*m_clock, HttpConnection::Limits{30000, 1024, 4096, 10000});
    server.setTls(*tls);
    server.addRoute("GET", QStringLiteral("/a"), [](const HttpRequest &) { return text("a"); });
    QVERIFY(server.listen(0));

    // An QSslSocket connected in plain TCP sends no handshake by itself, yet can still start one
    // later.
    QSslSocket stalled;
    QSignalSpy connected(&stalled, &QTcpSocket::connected);
    stalled.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    QVERIFY(connected.wait(5000));
    // Taken after the stalled one (the server takes connections in order), and answered meanwhile.
    QSslSocket prompt;
    QVERIFY(encryptAndAsk(prompt, server.port()));

    QSignalSpy gone(&stalled, &QTcpSocket::disconnected);
    m_clock->advance(passMs);
    if (closed) {
        QVERIFY(gone.wait(5000));
        return;
    }
    // The handshake starts only now, at 9999 ms, and must complete on the connection that had been
    // waiting.
    QVERIFY(encryptAndAsk(stalled, server.port()));
    QCOMPARE(gone.count(), 0);
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// below.
QTEST_MAIN(TstSimServer)
#include "tst_sim_server.moc"
