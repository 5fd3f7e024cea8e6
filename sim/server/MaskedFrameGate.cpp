#include "server/MaskedFrameGate.h"

#include <QTcpSocket>
#include <QtEndian>
#include <utility>

namespace sim {

namespace {
enum class Frame { Incomplete, Whole, Unmasked, TooLarge };

// Reads the frame at the start of bytes: its state and, when whole, its size.
Frame frameAt(QByteArrayView bytes, qint64 maxFrameBytes, qint64 *size)
{
    if (bytes.size() < 2)
        return Frame::Incomplete;
    const auto second = quint8(bytes[1]);
    if (!(second & 0x80))
        return Frame::Unmasked;
    qint64 header = 2;
    quint64 payload = second & 0x7f;
    if (payload == 126) {
        header += 2;
        if (bytes.size() < header)
            return Frame::Incomplete;
        payload = qFromBigEndian<quint16>(bytes.data() + 2);
    } else if (payload == 127) {
        header += 8;
        if (bytes.size() < header)
            return Frame::Incomplete;
        payload = qFromBigEndian<quint64>(bytes.data() + 2);
    }
    header += 4; // the masking key
    if (payload > quint64(maxFrameBytes))
        return Frame::TooLarge;
    *size = header + qint64(payload);
    return bytes.size() < *size ? Frame::Incomplete : Frame::Whole;
}
} // namespace

MaskedFrameGate::MaskedFrameGate(QTcpSocket *socket, qint64 maxFrameBytes)
    : QObject(socket), m_socket(socket), m_maxFrameBytes(maxFrameBytes)
{
    // The upgrade request is complete in the socket when the connection is handed over.
    const QByteArray head = socket->peek(socket->bytesAvailable());
    const qsizetype end = head.indexOf("\r\n\r\n");
    m_head = end < 0 ? head : head.left(end + 4);
    // Connected before the WebSocket server's own reader, so this runs first on every arrival.
    connect(socket, &QTcpSocket::readyRead, this, &MaskedFrameGate::read);
    // Nothing but the handshake's answer is written before the upgrade is done.
    connect(socket, &QTcpSocket::bytesWritten, this, &MaskedFrameGate::answered, Qt::SingleShotConnection);
}

void MaskedFrameGate::read()
{
    QByteArray incoming = m_socket->readAll();
    // The request goes back to the socket until the WebSocket server takes it (on a later turn). No client
    // frame can look like it: a request's second byte is a letter, without the mask bit.
    if (!m_headTaken && incoming.startsWith(m_head)) {
        incoming.remove(0, m_head.size());
        for (qsizetype i = m_head.size() - 1; i >= 0; --i)
            m_socket->ungetChar(m_head[i]);
    } else {
        m_headTaken = true;
    }
    if (m_refused)
        return;
    m_held += incoming;
    if (!m_answered)
        return;
    qint64 checked = 0;
    for (;;) {
        qint64 size = 0;
        const Frame frame = frameAt(QByteArrayView(m_held).sliced(checked), m_maxFrameBytes, &size);
        if (frame == Frame::Incomplete)
            break;
        if (frame != Frame::Whole) {
            // The good frames before it are still read; the refusal follows once the reader is done with them.
            m_refused = true;
            const quint16 code = frame == Frame::Unmasked ? 1002 : 1009;
            QMetaObject::invokeMethod(this, [this, code] { refuse(code); }, Qt::QueuedConnection);
            break;
        }
        checked += size;
    }
    // Given back front first: ungetChar puts each byte before the ones already there.
    for (qint64 i = checked - 1; i >= 0; --i)
        m_socket->ungetChar(m_held[i]);
    if (m_refused)
        m_held.clear();
    else
        m_held.remove(0, checked);
}

// The handshake is answered and the WebSocket reader in place: frames that came with the request are
// handed on as if they arrived now.
void MaskedFrameGate::answered()
{
    m_answered = true;
    if (m_held.isEmpty() || !m_socket->isOpen())
        return;
    const QByteArray held = std::exchange(m_held, {});
    for (qsizetype i = held.size() - 1; i >= 0; --i)
        m_socket->ungetChar(held[i]);
    emit m_socket->readyRead();
}

void MaskedFrameGate::refuse(quint16 code)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return; // the link already ended it
    const QByteArray reason = code == 1002 ? "client frames must be masked" : "frame too large";
    // A server's close frame is unmasked: FIN + close opcode, the length, the code and the reason.
    QByteArray frame("\x88", 1);
    frame += char(2 + reason.size());
    frame += char(code >> 8);
    frame += char(code & 0xff);
    frame += reason;
    m_socket->write(frame);
    m_socket->disconnectFromHost();
}

} // namespace sim
