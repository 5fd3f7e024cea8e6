/*
 * Records the requests made through a network access manager, so that a test can find a reply by
 * its path and choose its outcome: a full response, a partial one, a transport failure or silence.
 * The signals are emitted inside the test's own call, so directly connected handlers have run when
 * it returns. Give each reply one final outcome: respond() and fail() do not check whether it has
 * already finished, abort() does.
 */
#pragma once

// An in-process QNetworkAccessManager for unit tests: every request becomes a FakeReply that
// the test answers (or leaves pending) itself.

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

namespace testsupport {

class FakeReply final : public QNetworkReply {
public:
    FakeReply(const QNetworkRequest &request, QByteArray verb, QByteArray body, QObject *parent)
        : QNetworkReply(parent), verb(std::move(verb)), body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        // A QIODevice gives out no data until it is open. Unbuffered sends reads straight to
        // readData(), so m_pos tells how much was taken.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    const QByteArray verb;
    const QByteArray body;

    QString path() const { return url().path(QUrl::FullyEncoded); }
    QString query(const QString &key) const { return QUrlQuery(url()).queryItemValue(key, QUrl::FullyDecoded); }
    QByteArray header(const QByteArray &name) const { return request().rawHeader(name); }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }

    void respond(int status, const QByteArray &content)
    {
        m_content = content;
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        // Each status from 400 up except 401 gets the same error code, so 404 and 500 differ only
        // in the status attribute. setError() stores the error and emits nothing.
        if (status >= 400)
            setError(status == 401 ? AuthenticationRequiredError : InternalServerError,
                     QStringLiteral("server replied with %1").arg(status));
        complete();
    }
    void respond(int status, const QJsonObject &content) { respond(status, QJsonDocument(content).toJson()); }
    // Status and headers, then the start of the body, and no end (an answer that trickles in).
    void begin(int status, const QByteArray &partialContent)
    {
        m_content = partialContent;
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        emit metaDataChanged();
        // The reply stays unfinished, so pending() still lists it.
        emit readyRead();
    }
    // Transport failure: no HTTP status at all.
    void fail()
    {
        setError(ConnectionRefusedError, QStringLiteral("connection refused"));
        complete();
    }
    bool answered() const { return isFinished(); }

    // Like a real reply: an unfinished request ends with status 0.
    void abort() override
    {
        if (isFinished())
            return;
        setError(OperationCanceledError, QStringLiteral("operation canceled"));
        complete();
    }
    qint64 bytesAvailable() const override { return m_content.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_content.size() - m_pos));
        // Before the end, 0 means no data yet; after it, -1 means no more will come.
        if (n <= 0)
            return isFinished() ? -1 : 0;
        memcpy(data, m_content.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    void complete()
    {
        // Set before the signals, so that a handler calling pending() no longer finds this reply.
        setFinished(true);
        emit metaDataChanged();
        emit finished();
    }
    QByteArray m_content;
    qint64 m_pos = 0;
};

class FakeNetwork final : public QNetworkAccessManager {
public:
    // A reply deleted by its user leaves a null entry here, which pending() and count() skip.
    QList<QPointer<FakeReply>> requests;

    FakeReply *last() const { return requests.isEmpty() ? nullptr : requests.last().data(); }
    // Requests to path (URL path below the host) not answered yet.
    QList<FakeReply *> pending(const QString &path = {}) const
    {
        QList<FakeReply *> out;
        for (const auto &r : requests) {
            // Paths are compared by their end, so a test can leave out the base path: "/user/x"
            // also finds "/api/user/x".
            if (r && !r->answered() && (path.isEmpty() || r->path().endsWith(path)))
                out.append(r);
        }
        return out;
    }
    int count(const QString &path) const
    {
        int n = 0;
        for (const auto &r : requests)
            n += r && r->path().endsWith(path);
        return n;
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoing) override
    {
        QByteArray verb;
        switch (op) {
        case GetOperation: verb = "GET"; break;
        case PostOperation: verb = "POST"; break;
        case PutOperation: verb = "PUT"; break;
        case DeleteOperation: verb = "DELETE"; break;
        default: verb = request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray(); break;
        }
        // The body is read now because the outgoing device belongs to the caller and may be gone
        // when the test looks.
        auto *reply = new FakeReply(request, verb, outgoing ? outgoing->readAll() : QByteArray(), this);
        requests.append(reply);
        return reply;
    }
};

} // namespace testsupport
