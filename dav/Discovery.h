// Finding a person's address book and calendar on a server (RFC 6764, 5397,
// 6352, 4791): the principal from the URL given (or the well-known address),
// its home sets, and in each home set the first collection of the kind. A home
// set without one gets a new collection ("contacts", "calendar").
#pragma once

#include <QString>
#include <QUrl>

#include "dav/Http.h"

namespace dav {

struct FoundCollection {
    QUrl url;                   // empty when the server has none and none was made
    bool takesJournals = true;  // a calendar that accepts VJOURNAL
    bool created = false;
};

struct Discovered {
    FoundCollection addressBook;
    FoundCollection calendar;
    QString error;  // one line; set when discovery failed
};

// `create` false (a dry run): a missing collection is reported as missing.
Discovered Discover(Http& http, const QUrl& server, const QUrl& addressBook, const QUrl& calendar,
                    bool create);

}  // namespace dav
