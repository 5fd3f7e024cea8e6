#pragma once

#include <QByteArray>
#include <QObject>

class QTcpSocket;

namespace sim {

// Sits in front of the WebSocket reader of one upgraded connection. RFC 6455 requires every client frame
// to be masked and Qt's reader does not check it, so each complete frame is taken out of the socket, its
// mask bit checked, and given back for the reader; a frame still arriving waits here, so the reader only
// ever sees whole, checked frames. An unmasked frame is answered with close 1002 and the connection ends,
// a frame larger than maxFrameBytes likewise with 1009; frames before it in the same bytes are still read.
// Frames sent with the upgrade request wait here until the handshake's answer is out, then are read (or
// refused) like any later ones. Create it before the WebSocket server takes the socket, while the upgrade
// request is still unread; it lives as the socket's child.
class MaskedFrameGate : public QObject {
    Q_OBJECT
public:
    MaskedFrameGate(QTcpSocket *socket, qint64 maxFrameBytes);

private:
    void read();
    void answered();
    void refuse(quint16 code);

    QTcpSocket *m_socket;
    qint64 m_maxFrameBytes;
    QByteArray m_head;         // the upgrade request, handed on unchecked
    bool m_headTaken = false;  // the WebSocket server has read it
    bool m_answered = false;   // the handshake's answer is written
    QByteArray m_held;         // received, not yet given back
    bool m_refused = false;
};

} // namespace sim
