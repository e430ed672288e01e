// HTTP for the CardDAV/CalDAV client, over Qt Network: one request at a time,
// answered synchronously (a local event loop runs while it is on the way).
//
// Safety rules this layer keeps for every request, redirects included:
//   - TLS certificates are verified (Qt's default; errors are never ignored);
//   - plain http is accepted only for a loopback host (127.0.0.0/8, ::1,
//     localhost), so a password never crosses a network in the clear;
//   - Basic and Digest authentication come from Qt's authenticator; the
//     password is given once per request and a refused login ends the
//     request (no retry loop), and it is never part of a message;
//   - every request has a time-out.
// A QCoreApplication must exist in the process (Qt Network needs one).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

#include "platform/Export.h"

class QNetworkAccessManager;

namespace dav {

struct Credentials {
    QString user;
    QString password;  // empty: no authentication offered
};

struct Response {
    int status = 0;  // the HTTP status; 0 when no answer came
    QString error;   // why no usable answer came (transport, time-out, TLS)
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QUrl url;  // the URL that answered

    bool Ok() const { return status >= 200 && status < 300; }
    QByteArray Header(const QByteArray& name) const;
};

class ZPDATAMGR_EXPORT Http {
public:
    Http(Credentials credentials, int timeoutSeconds);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Sends one request. `headers` are added as given; a body gets the content
    // type `contentType`. Redirects are followed (at most five) when
    // `followRedirects` is set, each target checked by the rules above.
    Response Send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                  const QList<QPair<QByteArray, QByteArray>>& headers = {},
                  const QByteArray& contentType = {}, bool followRedirects = false);

    // Requests sent so far (each redirect and each authentication round counts
    // as Qt sends it; this counts the calls of Send and the redirects followed).
    int RequestCount() const { return m_requests; }

    // Why `url` may not be used: not http(s), or plain http to a host that is
    // not a loopback address. Empty when it may.
    static QString RefusalFor(const QUrl& url);

private:
    Credentials m_credentials;
    int m_timeoutMs;
    int m_requests = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// A one-line description of a failed answer for messages: the status and its
// meaning for the protocol ("the server refused the login (401)").
ZPDATAMGR_EXPORT QString Describe(const Response& response, const QString& what);

}  // namespace dav
