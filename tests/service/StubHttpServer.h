#pragma once

// A one-purpose HTTP peer on 127.0.0.1 for transport cases the simulator does not play: it answers
// every request with a fixed raw response, or (empty response) reads the request and never answers.

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testsupport {

class StubHttpServer {
public:
    explicit StubHttpServer(QByteArray rawResponse) : m_response(std::move(rawResponse))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_response.isEmpty() && m_request.contains("\r\n\r\n"))
                        socket->write(m_response);
                });
            }
        });
    }

    static QByteArray response(int status, const QByteArray &contentType, const QByteArray &body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Stub\r\nContent-Type: " + contentType
               + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort())); }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_request;
};

} // namespace testsupport
