/*
 * Sends the requests of both clients and the uploads through one function, send(), and turns each
 * outcome into a future holding a JSON object or a ServiceError. send() fills the path, checks the
 * session for signed calls, builds the request and starts it. From then on the time-out callback
 * and the reply's two slots share one Pending: the first two only note what went wrong, and the
 * finished slot reads those notes and settles the promise. A path that cannot be filled or an
 * invalid session ends in a failed future before anything is sent.
 */
#include "service/RestClient.h"

#include "app/Clock.h"
#include "app/Tls.h"
#include "service/RequestUtils.h"
#include "service/ServiceLog.h"
#include "service/SessionStore.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <memory>

namespace pelmora {

namespace {
// The future is already finished when it is returned, so callers handle a refusal made before
// sending with the same continuation as a network failure.
QFuture<QJsonObject> failed(const ServiceError &error)
{
    QPromise<QJsonObject> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// A request's pending result. A request dropped before its answer (the client or the reply torn
// down) fails instead of being cancelled: Qt 6.4 continuations crash on a cancelled QFuture<T>.
struct Pending {
    QPromise<QJsonObject> promise;
    TimerHandle limit; // aborts the reply once the time-out has passed
    QList<QSslError> sslErrors; // why the service's certificate was refused
    bool timedOut = false;
    bool done = false;
    Pending() { promise.start(); }
    ~Pending()
    {
        // A promise that was already settled must not be failed again, hence the test of `done`.
        if (!done)
            fail(ServiceError::transport(0, QStringLiteral("the request was dropped")));
    }
    void resolve(const QJsonObject &body)
    {
        promise.addResult(body);
        finish();
    }
    void fail(const ServiceError &error)
    {
        promise.setException(error);
        finish();
    }
    void finish()
    {
        done = true;
        promise.finish();
    }
};

QByteArray jsonBytes(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }

// HTTP header names ignore case but the hash keys do not: a plain lookup of "Authorization" would
// miss "authorization", and send() would then replace the caller's token with the session's.
bool hasHeader(const QHash<QByteArray, QByteArray> &headers, const QByteArray &name)
{
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

QFuture<QJsonObject> HttpClient::get(const QString &path, const RequestOptions &options) const
{
    return m_rest.send(m_signed, "GET", path, options, {});
}

QFuture<QJsonObject> HttpClient::post(const QString &path, const QJsonObject &body, const RequestOptions &options) const
{
    // `present` is true even for an empty object, which goes out as "{}". get() and del() leave it
    // false and so send neither a body nor a Content-Type.
    return m_rest.send(m_signed, "POST", path, options, {jsonBytes(body), nullptr, true});
}

QFuture<QJsonObject> HttpClient::put(const QString &path, const QJsonObject &body, const RequestOptions &options) const
{
    return m_rest.send(m_signed, "PUT", path, options, {jsonBytes(body), nullptr, true});
}

QFuture<QJsonObject> HttpClient::del(const QString &path, const RequestOptions &options) const
{
    return m_rest.send(m_signed, "DELETE", path, options, {});
}

RestClient::RestClient(QNetworkAccessManager &network, SessionStore &session, Clock &clock, QUrl baseUrl,
                       QObject *parent)
    : QObject(parent), m_network(network), m_session(session), m_clock(clock), m_baseUrl(std::move(baseUrl))
{
}

void RestClient::registerAuthFailureHandler(std::function<void()> handler)
{
    if (!handler)
        return;
    // Each of the two overloads clears the other's handler, so authFailed() calls at most one, the
    // one registered last.
    m_authFailureHandler = std::move(handler);
    m_jsAuthFailureHandler = QJSValue();
}

void RestClient::registerAuthFailureHandler(const QJSValue &handler)
{
    if (!handler.isCallable())
        return;
    m_jsAuthFailureHandler = handler;
    m_authFailureHandler = nullptr;
}

void RestClient::authFailed()
{
    if (m_authFailureHandler)
        m_authFailureHandler();
    else if (m_jsAuthFailureHandler.isCallable())
        m_jsAuthFailureHandler.call();
}

QFuture<QJsonObject> RestClient::uploadBlob(const QString &path, const QByteArray &data, const QString &mimeType,
                                            const QString &type)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QString subtype = mimeType;
    subtype.remove(QStringLiteral("image/"));
    const QString fileName = QStringLiteral("%1.%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(subtype);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
    file.setHeader(QNetworkRequest::ContentTypeHeader, mimeType);
    file.setBody(data);
    form->append(file);
    if (!type.isEmpty()) {
        QHttpPart typePart;
        typePart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"type\""));
        typePart.setBody(type.toUtf8());
        form->append(typePart);
    }
    return send(true, "POST", path, {}, {{}, form, true});
}

QFuture<QJsonObject> RestClient::send(bool isSigned, const QByteArray &verb, const QString &path,
                                      const RequestOptions &options, Body body)
{
    // Takes ownership of the form first, so the early returns below free it.
    std::unique_ptr<QHttpMultiPart> form(body.multipart);
    QString fillError;
    const auto filled = fillPath(path, options.pathValues, &fillError);
    if (!filled)
        return failed(ServiceError::refusal(0, fillError));
    // The handler runs before the failed future is returned to the caller. Unsigned calls skip
    // this check, which lets the sign-in requests go out while there is no session.
    if (isSigned && !m_session.isValid()) {
        authFailed();
        return failed(ServiceError::refusal(401, QStringLiteral("请重新登录")));
    }

    QUrl url = m_baseUrl;
    // The base URL's own path stays in front. The filled path is already percent-encoded, and this
    // mode keeps "%2F" as it is; DecodedMode would encode the percent sign again, to "%252F".
    url.setPath(m_baseUrl.path() + *filled, QUrl::TolerantMode);
    if (!options.query.isEmpty())
        url.setQuery(options.query);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Accept-Language", "zh-CN");
    // A form is left out because the network manager writes its Content-Type itself, with the
    // boundary that separates the parts.
    if (body.present && !form)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (auto it = options.headers.begin(); it != options.headers.end(); ++it)
        request.setRawHeader(it.key(), it.value());
    // The session's token is only the fallback. DroneStore depends on this order to send the
    // teacher's token instead.
    if (isSigned && !hasHeader(options.headers, "Authorization"))
        request.setRawHeader("Authorization", "Bearer " + m_session.token().toUtf8());

    QNetworkReply *reply = nullptr;
    if (form) {
        // The network layer reads the form while it uploads, so the form has to live as long as
        // the reply. As the reply's child it is deleted together with it.
        reply = m_network.post(request, form.get());
        form.release()->setParent(reply);
    } else if (body.present) {
        reply = m_network.sendCustomRequest(request, verb, body.json);
    } else {
        reply = m_network.sendCustomRequest(request, verb);
    }
    qCDebug(lcService) << verb << *filled;

    auto pending = std::make_shared<Pending>();
    // A limit on the whole request, so an answer that trickles in still ends. The handle lives in
    // pending, so the callback never outlives it.
    pending->limit = m_clock.after(m_timeoutMs, [reply = QPointer<QNetworkReply>(reply), p = pending.get()] {
        // Set before abort(), because aborting finishes the reply and the slot below tells a
        // time-out from other errors by this flag. p is a plain pointer: a shared one inside the
        // timer that pending holds could keep pending alive.
        p->timedOut = true;
        if (reply)
            reply->abort(); // finishes the reply with status 0
    });
    // The errors are only recorded here. Nothing tells the reply to ignore them, so the handshake
    // still fails, and the finished slot uses the list for its message.
    connect(reply, &QNetworkReply::sslErrors, this, [p = pending.get()](const QList<QSslError> &errors) { p->sslErrors = errors; });
    // After send() returns, this lambda's copy is what keeps pending alive. If the client or the
    // reply is destroyed first, the connection goes with it and ~Pending() fails the future.
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending] {
        pending->limit.cancel();
        // The reply is still emitting its signal, so it may only be deleted once control is back
        // in the event loop; until then it can be read below.
        reply->deleteLater();
        if (pending->timedOut) {
            // Whatever had arrived counts for nothing: the same failure as no answer at all.
            pending->fail(ServiceError::transport(0, QStringLiteral("no complete answer within %1 ms").arg(m_timeoutMs)));
            return;
        }
        // Without an HTTP answer the attribute is missing and toInt() gives 0, which the code
        // below takes as "no status".
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        const bool isObject = parseError.error == QJsonParseError::NoError && doc.isObject();
        if (reply->error() == QNetworkReply::NoError) {
            // A success is the caller's whatever its body; only a JSON object carries anything.
            pending->resolve(isObject ? doc.object() : QJsonObject());
        } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
            // Not a passing network failure: the operator is told which certificate problem stops every request.
            qCWarning(lcService).noquote() << "TLS refused:" << reply->errorString();
            pending->fail(ServiceError::withMsg(0, tlsFailureText(pending->sslErrors)));
        } else {
            // Applies to unsigned requests as well. The handler runs before the promise fails, so
            // it has already acted when the caller sees the error.
            if (status == 401)
                authFailed();
            // The service's own error needs both a status and a JSON object: a 400 with an object
            // goes to fromBody(), while a 502 with an HTML page becomes a transport error that
            // keeps the status 502.
            if (status != 0 && isObject)
                pending->fail(ServiceError::fromBody(status, doc.object()));
            else
                pending->fail(
                    ServiceError::transport(status, QStringLiteral("%1 (HTTP %2)").arg(reply->errorString()).arg(status)));
        }
    });
    return pending->promise.future();
}

} // namespace pelmora
