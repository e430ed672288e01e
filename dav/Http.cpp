/*
 * Sends one request at a time through a QNetworkAccessManager, blocking in a local event loop
 * until the reply finishes. Send checks each target with RefusalFor before sending, counts it, and
 * when asked follows redirects itself because Qt's redirect handling is turned off; the
 * credentials come from a handler connected once in the constructor that offers them at most once
 * per reply. Describe turns a failed Response into the one-line messages used by discovery and
 * sync.
 */
#include "dav/Http.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace dav {

namespace {

constexpr int kMaxRedirects = 5;

// Only these five statuses are followed; a 304 or any other 3xx is returned as it is.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

// Returns the first header whose name matches in any case, or an empty array when none does.
QByteArray Response::Header(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

Http::Http(Credentials credentials, int timeoutSeconds)
    : m_credentials(std::move(credentials)),
      m_timeoutMs(timeoutSeconds * 1000),
      m_network(std::make_unique<QNetworkAccessManager>()) {
    // The password is offered once per request: a second request for it means
    // the server refused it, and the request ends with 401.
    QObject::connect(
        m_network.get(), &QNetworkAccessManager::authenticationRequired,
        [this](QNetworkReply* reply, QAuthenticator* authenticator) {
            // With an empty password nothing is offered and the request ends with 401; since each
            // redirect hop makes a new reply, the credentials are offered once per hop.
            if (m_credentials.password.isEmpty() || reply->property("zp_auth_offered").toBool())
                return;
            reply->setProperty("zp_auth_offered", true);
            authenticator->setUser(m_credentials.user);
            authenticator->setPassword(m_credentials.password);
        });
}

Http::~Http() = default;

QString Http::RefusalFor(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("'%1' is not a server address").arg(url.toDisplayString());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http")) {
        if (IsLoopback(url.host()))
            return {};
        return QStringLiteral(
                   "plain http is accepted only for this machine (127.0.0.1, ::1, localhost); "
                   "use https for %1")
            .arg(url.host());
    }
    return QStringLiteral("'%1' is not an http or https address").arg(url.toDisplayString());
}

Response Http::Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                    const QList<QPair<QByteArray, QByteArray>>& headers,
                    const QByteArray& contentType, bool followRedirects) {
    Response response;
    QUrl target = url;
    for (int redirects = 0;; ++redirects) {
        // Reset on each pass, so the returned Response describes only the last hop.
        response = Response();
        response.url = target;
        const QString refusal = RefusalFor(target);
        if (!refusal.isEmpty()) {
            response.error = refusal;
            return response;
        }
        // Checked before each send, so not even the first request is made without an application
        // object.
        if (QCoreApplication::instance() == nullptr) {
            response.error = QStringLiteral("no QCoreApplication: the network needs one");
            return response;
        }
        QNetworkRequest request(target);
        // Redirects are handled by this loop, so every hop passes RefusalFor before it is sent.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(m_timeoutMs);
        for (const auto& header : headers) request.setRawHeader(header.first, header.second);
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        // Counted before sending, so requests that fail or time out count too.
        ++m_requests;
        // The reply is owned here and deleted at the end of each pass.
        std::unique_ptr<QNetworkReply> reply(m_network->sendCustomRequest(request, verb, body));
        QEventLoop loop;
        // Connected before the finished check, so a reply that finishes in between still ends the
        // loop, and an already finished one never starts it.
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.body = reply->readAll();
        response.headers = reply->rawHeaderPairs();
        // Status 0 means no HTTP answer; a transfer time-out surfaces as either of the two errors
        // below, which both get the time-out message.
        if (response.status == 0) {
            switch (reply->error()) {
                case QNetworkReply::OperationCanceledError:
                case QNetworkReply::TimeoutError:
                    response.error = QStringLiteral("no answer from %1 within %2 s")
                                         .arg(target.host())
                                         .arg(m_timeoutMs / 1000);
                    break;
                default:
                    response.error = reply->errorString();
            }
            return response;
        }
        if (!followRedirects || !IsRedirect(response.status))
            return response;
        const QByteArray location = response.Header("Location");
        // A redirect without Location is returned as it is; after five redirects have been
        // followed, the sixth redirect answer is returned unfollowed.
        if (location.isEmpty() || redirects >= kMaxRedirects)
            return response;
        // A relative Location is resolved against the URL that sent it.
        target = target.resolved(QUrl::fromEncoded(location));
    }
}

QString Describe(const Response& response, const QString& what) {
    // No answer: the transport error stands in place of a status.
    if (response.status == 0)
        return QStringLiteral("%1: %2").arg(what, response.error);
    QString meaning;
    switch (response.status) {
        case 401:
            meaning = QStringLiteral("the server refused the login");
            break;
        case 403:
            meaning = QStringLiteral("the server forbids it");
            break;
        case 404:
            meaning = QStringLiteral("no such collection or item on the server");
            break;
        case 412:
            meaning = QStringLiteral("changed on the server meanwhile");
            break;
        default:
            meaning = QStringLiteral("the server answered %1").arg(response.status);
            // Unlisted statuses already name the number in the text, so the parenthesised status
            // is left out, as in "what: the server answered 500".
            return QStringLiteral("%1: %2").arg(what, meaning);
    }
    return QStringLiteral("%1: %2 (%3)").arg(what, meaning).arg(response.status);
}

}  // namespace dav
