/*
 * Packs exam rows into a memory buffer, appends that buffer to a file through direct system calls,
 * and turns such a file back into a batch. Each add or setVerdict announces the row's size through
 * begin and then puts its fields; nothing reaches the file until write. Numbers and UTF-16 text
 * are copied in the machine's own byte order. The announced size must equal the bytes that follow,
 * because read accepts a row only when its fields end exactly at the row's end, and it stops at
 * the first row that fails.
 */
#include "practical/records/ExamSpool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pelmora {

namespace {

constexpr char kMagic[8] = {'P', 'L', 'M', 'R', 'L', 'I', 'V', '1'};
// 8 bytes of magic and 8 of id, so the first row starts at offset 16.
constexpr qsizetype kHeader = sizeof kMagic + sizeof(qint64);
// These letters are stored in the files; changing one makes read stop at rows already written with
// it.
constexpr char kFrame = 'F', kLine = 'L', kFault = 'P', kVerdict = 'V', kWait = 'W';

// The length prefix plus two bytes for each UTF-16 unit: "abc" takes 4 + 6 = 10 bytes.
qsizetype textBytes(const QString &s) { return sizeof(quint32) + s.size() * qsizetype(sizeof(QChar)); }

// Reads a spool's rows front to back.
class RowReader {
public:
    // The view does not own the bytes, so they must outlive the reader.
    explicit RowReader(QByteArrayView data) : m_data(data) {}
    template <typename T> bool get(T *value)
    {
        // m_end is the end of the current row, so a field cannot run into the next one. On failure
        // nothing is consumed.
        if (m_at + qsizetype(sizeof(T)) > m_end)
            return false;
        // Fields follow each other without padding and may be unaligned, hence the copy.
        std::memcpy(value, m_data.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool getText(QString *text)
    {
        quint32 chars = 0;
        // Dividing the space left avoids an overflow from multiplying a damaged count. With 10
        // bytes left, at most 5 characters pass.
        if (!get(&chars) || qsizetype(chars) > (m_end - m_at) / qsizetype(sizeof(QChar)))
            return false;
        *text = QString(reinterpret_cast<const QChar *>(m_data.data() + m_at), chars);
        m_at += chars * sizeof(QChar);
        return true;
    }
    // The next row's bounds; false at the end or at a row cut short.
    bool nextRow()
    {
        // Moves past whatever the last row left unread, then widens the limit to the whole data so
        // that the next size can be read.
        m_at = m_end;
        quint32 size = 0;
        m_end = m_data.size();
        if (!get(&size) || size > quint64(m_data.size() - m_at))
            return false;
        m_end = m_at + size;
        return true;
    }
    bool atRowEnd() const { return m_at == m_end; }
    // With both marks equal, the first nextRow begins exactly at this offset.
    void start(qsizetype at) { m_at = m_end = at; }

private:
    QByteArrayView m_data;
    qsizetype m_at = 0;
    qsizetype m_end = 0;
};

} // namespace

QString ExamSpool::pathFor(const QString &dbPath, qint64 id) { return dbPath + QStringLiteral(".exam%1.live").arg(id); }

QList<qint64> ExamSpool::idsOf(const QString &dbPath)
{
    const QFileInfo db(dbPath);
    const QString prefix = db.fileName() + QStringLiteral(".exam");
    QList<qint64> ids;
    for (const QString &name : db.dir().entryList({prefix + QStringLiteral("*.live")}, QDir::Files)) {
        bool ok = false;
        // For a database "r.db" the name "r.db.exam7.live" leaves "7" once the prefix and the five
        // characters of ".live" are gone. Names without a positive number there are skipped.
        const qint64 id = QStringView(name).sliced(prefix.size()).chopped(5).toLongLong(&ok);
        if (ok && id > 0)
            ids.append(id);
    }
    return ids;
}

ExamSpool::Result ExamSpool::open(const QString &path, qint64 id)
{
    close();
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return errno == ENOSPC ? Result::DiskFull : Result::Failed;
    m_path = path;
    m_unwritten.reserve(64 * 1024);
    m_unwritten.append(kMagic, sizeof kMagic);
    put(id);
    // The header goes out at once, so the file is recognised even if no row follows.
    return write();
}

template <typename T> void ExamSpool::put(const T &value)
{
    // Copies the raw bytes, so T must be a plain value of the same width that read expects.
    m_unwritten.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

void ExamSpool::putText(const QString &text)
{
    put(quint32(text.size()));
    m_unwritten.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
}

void ExamSpool::begin(char tag, qint64 t, qsizetype bytes)
{
    // The size leaves out its own four bytes. A verdict of two characters has 8 bytes of text, so
    // the size is 1 + 8 + 8 = 17 and the row takes 21 bytes.
    put(quint32(1 + sizeof(qint64) + bytes));
    put(tag);
    put(t);
}

void ExamSpool::add(const RecordedFrame &f)
{
    begin(kFrame, f.t, textBytes(f.frame));
    putText(f.frame);
}

void ExamSpool::add(const TimelineLine &l)
{
    begin(kLine, l.t, textBytes(l.kind) + textBytes(l.text));
    putText(l.kind);
    putText(l.text);
}

void ExamSpool::add(const FaultPoint &f)
{
    begin(kFault, f.t, 3 * sizeof(double) + textBytes(f.text));
    put(f.lng);
    put(f.lat);
    put(f.height);
    putText(f.text);
}

void ExamSpool::add(const ServiceWait &w)
{
    begin(kWait, w.t, textBytes(w.service) + sizeof(qint64));
    putText(w.service);
    put(w.waitMs);
}

void ExamSpool::setVerdict(const QString &verdict)
{
    // A verdict has no time of its own; read leaves this 0 out of the duration.
    begin(kVerdict, 0, textBytes(verdict));
    putText(verdict);
}

ExamSpool::Result ExamSpool::write()
{
    if (m_fd < 0)
        return Result::Failed;
    qsizetype done = 0;
    // One call may take only part of the buffer; the loop goes on from there, and repeats a call
    // interrupted by a signal.
    while (done < m_unwritten.size()) {
        const ssize_t n = ::write(m_fd, m_unwritten.constData() + done, size_t(m_unwritten.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // errno is read before close(), which may change it.
            const Result r = errno == ENOSPC ? Result::DiskFull : Result::Failed;
            // The file keeps whole rows only: a row cut short is ignored by read(), and nothing is
            // appended after it.
            close();
            return r;
        }
        done += n;
    }
    m_unwritten.resize(0); // keeps its capacity
    return Result::Ok;
}

void ExamSpool::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Rows not yet written are dropped here, so write() must come first if they matter.
    m_unwritten.resize(0);
}

void ExamSpool::discard()
{
    // close() keeps the path, so the file can still be deleted after an earlier close or a failed
    // write.
    close();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}

bool ExamSpool::read(const QString &path, qint64 *id, RecordBatch *batch)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (data.size() < kHeader || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0)
        return false;
    // From here on the outputs are set; a file refused above leaves both untouched.
    std::memcpy(id, data.constData() + sizeof kMagic, sizeof(qint64));
    *batch = {};
    RowReader r(data);
    r.start(kHeader);
    while (r.nextRow()) {
        char tag = 0;
        qint64 t = 0;
        if (!r.get(&tag) || !r.get(&t))
            break;
        bool ok = false;
        if (tag == kFrame) {
            RecordedFrame f{t, {}};
            ok = r.getText(&f.frame) && r.atRowEnd();
            if (ok)
                batch->frames.append(f);
        } else if (tag == kLine) {
            TimelineLine l{t, {}, {}};
            ok = r.getText(&l.kind) && r.getText(&l.text) && r.atRowEnd();
            if (ok)
                batch->lines.append(l);
        } else if (tag == kFault) {
            FaultPoint f{t, 0, 0, 0, {}};
            ok = r.get(&f.lng) && r.get(&f.lat) && r.get(&f.height) && r.getText(&f.text) && r.atRowEnd();
            if (ok)
                batch->faults.append(f);
        } else if (tag == kWait) {
            ServiceWait w{t, {}, 0};
            ok = r.getText(&w.service) && r.get(&w.waitMs) && r.atRowEnd();
            if (ok)
                batch->waits.append(w);
        } else if (tag == kVerdict) {
            ok = r.getText(&batch->verdict) && r.atRowEnd();
        }
        // An unknown tag also ends up here. Rows read before the bad one stay in the batch, and
        // the result is still true.
        if (!ok)
            break;
        if (tag != kVerdict)
            batch->durationMs = std::max(batch->durationMs, t);
    }
    return true;
}

} // namespace pelmora
