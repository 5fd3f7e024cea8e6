#pragma once

#include "app/ServiceError.h"

#include <QFuture>
#include <QHash>
#include <QJSValue>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class QNetworkAccessManager;
class QHttpMultiPart;

namespace pelmora {

class Clock;
class SessionStore;
class RestClient;

struct RequestOptions {
    QStringList pathValues;               // fill "{name}" / ":name" placeholders, in order
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // an "Authorization" here replaces the session's
};

// One of the two configured HTTP clients (signed or unsigned). A call with a successful HTTP
// status completes with the body when it is a JSON object, else with an empty object (an empty
// 200, a text); every other outcome fails with ServiceError.
class HttpClient {
public:
    QFuture<QJsonObject> get(const QString &path, const RequestOptions &options = {}) const;
    QFuture<QJsonObject> post(const QString &path, const QJsonObject &body, const RequestOptions &options = {}) const;
    QFuture<QJsonObject> put(const QString &path, const QJsonObject &body, const RequestOptions &options = {}) const;
    QFuture<QJsonObject> del(const QString &path, const RequestOptions &options = {}) const;

private:
    friend class RestClient;
    HttpClient(RestClient &rest, bool isSigned) : m_rest(rest), m_signed(isSigned) {}
    RestClient &m_rest;
    bool m_signed;
};

// All request–response traffic with the training service. The signed client adds the session's
// bearer token and refuses locally ("请重新登录", code 401) while the session is not valid.
// A request not finished within the time-out (the whole request, not a silence) is aborted and
// fails like a network failure. A refused TLS handshake fails with a `msg` naming the certificate problem.
class RestClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 6000;

    RestClient(QNetworkAccessManager &network, SessionStore &session, Clock &clock, QUrl baseUrl,
               QObject *parent = nullptr);

    void setBaseUrl(const QUrl &url) { m_baseUrl = url; }
    QUrl baseUrl() const { return m_baseUrl; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    const HttpClient &getInstance(bool isSigned = true) const { return isSigned ? m_signedClient : m_unsignedClient; }

    // Signed multipart POST: part "file" named "<ms since 1970>.<subtype>", and "type" when given.
    QFuture<QJsonObject> uploadBlob(const QString &path, const QByteArray &data, const QString &mimeType,
                                    const QString &type = {});

    // Replaces the handler called on a local refusal and on every HTTP 401. An empty one is ignored.
    void registerAuthFailureHandler(std::function<void()> handler);
    // QML form: ignored unless handler is a function.
    Q_INVOKABLE void registerAuthFailureHandler(const QJSValue &handler);

private:
    friend class HttpClient;
    struct Body {
        QByteArray json;
        QHttpMultiPart *multipart = nullptr;
        bool present = false;
    };
    QFuture<QJsonObject> send(bool isSigned, const QByteArray &verb, const QString &path,
                              const RequestOptions &options, Body body);
    void authFailed();

    QNetworkAccessManager &m_network;
    SessionStore &m_session;
    Clock &m_clock;
    QUrl m_baseUrl;
    int m_timeoutMs = kDefaultTimeoutMs;
    std::function<void()> m_authFailureHandler;
    QJSValue m_jsAuthFailureHandler;
    HttpClient m_signedClient{*this, true};
    HttpClient m_unsignedClient{*this, false};
};

} // namespace pelmora
