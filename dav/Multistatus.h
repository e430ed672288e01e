// The WebDAV XML this client speaks (RFC 4918, 6578, 6352, 4791, 5397):
// request bodies written with QXmlStreamWriter and multistatus answers read
// with QXmlStreamReader. Only what the sync needs is read; unknown elements
// are skipped.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

#include "platform/Export.h"

namespace dav {

// One <response> of a multistatus.
struct ZPDATAMGR_EXPORT ResourceProps {
    QString path;    // the href as a decoded path ("/user/contacts/a b.vcf")
    int status = 0;  // the response's own status (404 for a member removed
                     // in a sync-collection answer); 0 when it has propstats
    // The properties found with status 200, by local name: text properties
    // as their text, href properties (current-user-principal, the home sets)
    // as the decoded path of their first href, resourcetype as the local names
    // of its children joined by spaces, supported-calendar-component-set as
    // the component names joined by spaces.
    QHash<QString, QString> props;

    bool Has(const QString& name) const { return props.contains(name); }
    QString Prop(const QString& name) const { return props.value(name); }
    bool IsOfType(const QString& type) const;
};

struct Multistatus {
    std::vector<ResourceProps> responses;
    QString syncToken;  // the multistatus-level sync-token of a sync-collection answer
    QString error;      // set when the body is not a multistatus
};

ZPDATAMGR_EXPORT Multistatus ParseMultistatus(const QByteArray& body);

// A path taken from an href or URL: percent-decoded, as the mapping keeps it.
ZPDATAMGR_EXPORT QString DecodedPath(const QString& href);
// `base` with its path replaced by `path`.
ZPDATAMGR_EXPORT QUrl WithPath(const QUrl& base, const QString& path);

namespace body {

// PROPFIND bodies asking for the named properties. Each name is one of the
// properties this client knows (getetag, resourcetype, sync-token,
// current-user-principal, addressbook-home-set, calendar-home-set,
// supported-calendar-component-set, displayname, getcontenttype).
ZPDATAMGR_EXPORT QByteArray Propfind(const QStringList& names);
// sync-collection with `token` (empty for the initial one), asking for getetag.
ZPDATAMGR_EXPORT QByteArray SyncCollection(const QString& token);
// addressbook-multiget (contacts) or calendar-multiget for the paths.
ZPDATAMGR_EXPORT QByteArray Multiget(bool contacts, const QStringList& paths);
// Extended MKCOL of an address book (RFC 5689), MKCALENDAR of a calendar.
ZPDATAMGR_EXPORT QByteArray MakeAddressBook(const QString& displayName);
ZPDATAMGR_EXPORT QByteArray MakeCalendar(const QString& displayName);

}  // namespace body

}  // namespace dav
