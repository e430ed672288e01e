/*
 * Finds the address book and calendar collections for an account. A collection given by URL is
 * checked with a depth-0 PROPFIND of its resource type; a missing one is found by asking the
 * server (or its well-known addresses) for the current-user principal, then asking the principal
 * for its two home sets, then listing each home set at depth 1 and taking the first collection of
 * the kind, or creating one when `create` is set. Every step goes through Propfind, which turns
 * any non-207 answer or unparsable body into a one-line error, and the first error stops every
 * later step.
 */
#include "dav/Discovery.h"

#include "dav/Multistatus.h"

namespace dav {

namespace {

// Content type of the XML bodies sent by PROPFIND, MKCALENDAR and MKCOL.
const QByteArray kXml = "application/xml; charset=utf-8";

// Redirects are followed, and only 207 Multi-Status counts as an answer; `answer`, when given,
// receives the raw response, so a caller can read the status even when the result carries an
// error.
Multistatus Propfind(Http& http, const QUrl& url, int depth, const QStringList& props,
                     Response* answer = nullptr) {
    const Response response = http.Send("PROPFIND", url, body::Propfind(props),
                                        {{"Depth", QByteArray::number(depth)}}, kXml, true);
    // Copied before the status check, so FindPrincipal sees status 0 or 401 on a failed request
    // too.
    if (answer != nullptr)
        *answer = response;
    Multistatus result;
    if (response.status != 207) {
        result.error = Describe(response, url.toDisplayString());
        return result;
    }
    result = ParseMultistatus(response.body);
    if (!result.error.isEmpty())
        result.error = QStringLiteral("%1: %2").arg(url.toDisplayString(), result.error);
    return result;
}

// A collection given by its URL: it must exist and be of the kind.
FoundCollection Check(Http& http, const QUrl& url, const QString& type, QString& error) {
    FoundCollection found;
    const Multistatus answer = Propfind(
        http, url, 0,
        {QStringLiteral("resourcetype"), QStringLiteral("supported-calendar-component-set")});
    if (!answer.error.isEmpty()) {
        error = answer.error;
        return found;
    }
    // The first response of the wanted type wins; the URL kept is the one given, not the path in
    // the response.
    for (const ResourceProps& r : answer.responses) {
        if (r.IsOfType(type)) {
            found.url = url;
            const QString components = r.Prop(QStringLiteral("supported-calendar-component-set"));
            // An empty component set is taken to mean no stated restriction, so journals are
            // assumed accepted; "VEVENT VTODO" gives false.
            found.takesJournals =
                components.isEmpty() || components.contains(QLatin1String("VJOURNAL"));
            return found;
        }
    }
    error = QStringLiteral("%1 is not %2")
                .arg(url.toDisplayString(), type == QLatin1String("addressbook")
                                                ? QStringLiteral("an address book")
                                                : QStringLiteral("a calendar"));
    return found;
}

// The principal's path, from the URL itself or its well-known addresses.
QString FindPrincipal(Http& http, const QUrl& server, QString& error) {
    const QStringList props{QStringLiteral("current-user-principal")};
    // With an empty or "/" path the order becomes carddav well-known, caldav well-known, then the
    // server URL itself, since each prepend goes to the front.
    QList<QUrl> tries{server};
    if (server.path().isEmpty() || server.path() == QLatin1String("/")) {
        tries.prepend(WithPath(server, QStringLiteral("/.well-known/caldav")));
        tries.prepend(WithPath(server, QStringLiteral("/.well-known/carddav")));
    }
    for (const QUrl& url : tries) {
        Response response;
        const Multistatus answer = Propfind(http, url, 0, props, &response);
        // No answer or a refused login ends the search at once, without the remaining addresses,
        // and the message names the server URL rather than the address tried.
        if (response.status == 0 || response.status == 401) {
            error = Describe(response, server.toDisplayString());
            return {};
        }
        for (const ResourceProps& r : answer.responses) {
            const QString principal = r.Prop(props[0]);
            if (!principal.isEmpty())
                return principal;
        }
        // Only the first failure's message is kept; a later address that also fails does not
        // overwrite it.
        if (error.isEmpty())
            error = answer.error;
    }
    // Reached when every address answered but none named a principal and none reported an error.
    if (error.isEmpty())
        error = QStringLiteral("%1 names no principal (current-user-principal)")
                    .arg(server.toDisplayString());
    return {};
}

// The first collection of `type` in a home set, or a new one.
FoundCollection FromHomeSet(Http& http, const QUrl& home, const QString& type, bool create,
                            QString& error) {
    FoundCollection found;
    const Multistatus listing = Propfind(
        http, home, 1,
        {QStringLiteral("resourcetype"), QStringLiteral("supported-calendar-component-set")});
    if (!listing.error.isEmpty()) {
        error = listing.error;
        return found;
    }
    const bool calendar = type == QLatin1String("calendar");
    for (const ResourceProps& r : listing.responses) {
        if (!r.IsOfType(type))
            continue;
        const QString components = r.Prop(QStringLiteral("supported-calendar-component-set"));
        // "VTODO" alone is skipped, while "VEVENT VTODO" or an empty set is taken.
        if (calendar && !components.isEmpty() && !components.contains(QLatin1String("VEVENT")))
            continue;  // a to-do list or a journal of its own: not the calendar
        found.url = WithPath(home, r.path);
        found.takesJournals =
            components.isEmpty() || components.contains(QLatin1String("VJOURNAL"));
        return found;
    }
    // Without `create`, the URL stays empty and no error is set; the caller reads the empty URL as
    // missing.
    if (!create)
        return found;
    // A home path "/dav/cal" becomes "/dav/cal/calendar/" for a new calendar.
    QString path = home.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QUrl url = WithPath(
        home, path + (calendar ? QStringLiteral("calendar/") : QStringLiteral("contacts/")));
    const Response made =
        calendar
            ? http.Send("MKCALENDAR", url, body::MakeCalendar(QStringLiteral("Calendar")), {}, kXml)
            : http.Send("MKCOL", url, body::MakeAddressBook(QStringLiteral("Contacts")), {}, kXml);
    // Only 201 Created counts; any other status, another 2xx included, is reported as an error.
    if (made.status != 201) {
        error = Describe(made, QStringLiteral("cannot create %1").arg(url.toDisplayString()));
        return found;
    }
    found.url = url;
    found.created = true;
    return found;
}

}  // namespace

Discovered Discover(Http& http, const QUrl& server, const QUrl& addressBook, const QUrl& calendar,
                    bool create) {
    Discovered result;
    // A given address book is checked first, then a given calendar; once both are given, or either
    // check fails, the server is not asked for anything more.
    if (!addressBook.isEmpty())
        result.addressBook = Check(http, addressBook, QStringLiteral("addressbook"), result.error);
    if (result.error.isEmpty() && !calendar.isEmpty())
        result.calendar = Check(http, calendar, QStringLiteral("calendar"), result.error);
    if (!result.error.isEmpty() || (!addressBook.isEmpty() && !calendar.isEmpty()))
        return result;
    if (server.isEmpty()) {
        result.error = QStringLiteral("no server URL to find the other collection from");
        return result;
    }
    const QString principal = FindPrincipal(http, server, result.error);
    if (principal.isEmpty())
        return result;
    const QStringList homeProps{QStringLiteral("addressbook-home-set"),
                                QStringLiteral("calendar-home-set")};
    const Multistatus homes = Propfind(http, WithPath(server, principal), 0, homeProps);
    if (!homes.error.isEmpty()) {
        result.error = homes.error;
        return result;
    }
    // Index 0 holds the address-book home, index 1 the calendar home, each from the first response
    // that names it.
    QString home[2];
    for (const ResourceProps& r : homes.responses) {
        for (int i = 0; i < 2; ++i) {
            if (home[i].isEmpty())
                home[i] = r.Prop(homeProps[i]);
        }
    }
    if (addressBook.isEmpty() && !home[0].isEmpty())
        result.addressBook = FromHomeSet(http, WithPath(server, home[0]),
                                         QStringLiteral("addressbook"), create, result.error);
    // The calendar search is skipped when the address-book step already failed.
    if (result.error.isEmpty() && calendar.isEmpty() && !home[1].isEmpty())
        result.calendar = FromHomeSet(http, WithPath(server, home[1]), QStringLiteral("calendar"),
                                      create, result.error);
    // An error only when neither home set was named; with one of them missing, that collection's
    // URL just stays empty.
    if (result.error.isEmpty() && home[0].isEmpty() && home[1].isEmpty())
        result.error = QStringLiteral("%1 names no address book or calendar home")
                           .arg(server.toDisplayString());
    return result;
}

}  // namespace dav
