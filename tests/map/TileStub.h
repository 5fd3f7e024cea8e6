/*
 * Serves generated tiles over a loopback socket from within the test's own process. Accepted
 * sockets pass their bytes to answer, which gathers them until the request headers are complete,
 * counts and records the request, then replies as the mode set at that moment says. All of it is
 * driven by signals, so replies come only while the stub's thread runs its event loop. Sockets and
 * their half-read requests belong to the stub and go with it.
 */
#pragma once

// A tiny tile server on 127.0.0.1 for map tests and benchmarks. It answers
// GET /<server>/appmaptile?style=S&x=X&y=Y&z=Z with a generated PNG (style 6: an opaque
// chequered picture labelled with the tile; style 8: a transparent road overlay), or, as told,
// with a 404, bytes that are not an image, or nothing at all.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace testsupport {

class TileStub : public QObject {
public:
    enum class Mode { Ok, NotFound, NotAnImage, Silent };

    TileStub()
    {
        // Port 0 lets the system pick a free port, so several stubs can run side by side.
        // urlTemplate reads the chosen port back and gives a usable address only while the server
        // is listening.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    // The tile URL template of this server ({s} is the server number).
    QString urlTemplate() const { return QStringLiteral("http://127.0.0.1:%1/{s}/").arg(m_server.serverPort()); }
    void setMode(Mode mode) { m_mode = mode; }
    int requests() const { return m_requests; }
    QStringList paths() const { return m_paths; }
    void close() { m_server.close(); }

    static QByteArray tilePng(int style, int x, int y, int z)
    {
        QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (style == 6) {
            // The hue follows the tile's numbers so that neighbours differ: x=1, y=2, z=3 gives 37
            // + 182 + 39 = 258, and the next tile in x gives 295.
            p.fillRect(img.rect(), QColor::fromHsv((x * 37 + y * 91 + z * 13) % 360, 90, 150));
            p.setPen(QColor(255, 255, 255, 90));
            for (int i = 0; i < 256; i += 32) {
                p.drawLine(i, 0, i, 256);
                p.drawLine(0, i, 256, i);
            }
            p.setPen(Qt::white);
            p.drawRect(0, 0, 255, 255);
            p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
        } else {
            p.setPen(QPen(QColor(250, 220, 90, 200), 6));
            p.drawLine(0, 200, 256, 200);
        }
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    }

private:
    void answer(QTcpSocket *socket)
    {
        // A request can arrive in several pieces, so they are joined per socket until the blank
        // line that ends the headers.
        m_pending[socket] += socket->readAll();
        const QByteArray request = m_pending[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        m_pending.remove(socket);
        ++m_requests;
        const QByteArray target = request.split(' ').value(1);
        m_paths << QString::fromLatin1(target);
        // The request has been counted by now and the socket stays open, so the client is left
        // waiting.
        if (m_mode == Mode::Silent)
            return;
        const QUrlQuery query(QUrl(QString::fromLatin1(target)).query());
        const auto value = [&query](const char *key) { return query.queryItemValue(QLatin1String(key)).toInt(); };
        QByteArray status = "200 OK";
        QByteArray body;
        if (m_mode == Mode::NotFound) {
            status = "404 Not Found";
        } else if (m_mode == Mode::NotAnImage) {
            body = "<html>no tile here</html>";
        } else {
            body = tilePng(value("style"), value("x"), value("y"), value("z"));
        }
        // The connection is not closed after a reply, so the length tells the client where the
        // body ends.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    Mode m_mode = Mode::Ok;
    int m_requests = 0;
    QStringList m_paths;
};

} // namespace testsupport
