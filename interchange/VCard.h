// vCard in and out for contacts: a strict reader of versions 2.1, 3.0 and 4.0
// and a writer of 3.0 and 4.0.
//
// Written here rather than taken from a library: Debian carries no maintained
// C++ vCard library, and the ones that exist read only 3.0/4.0 and drop the
// 2.1 forms phones write (quoted-printable with charsets, bare type
// parameters, base64 folded without markers), which are the point of an import.
//
// The mapping between a contact and a card (both directions):
//   N, FN (derived from N on output)   name
//   X-PHONETIC-FIRST/MIDDLE/LAST-NAME  phonetic_name
//   TEL, EMAIL, ADR, URL, IMPP         the entry lists; types through the tables
//                                      in VCard.cpp; a code without a standard
//                                      name as the parameter X-ZP-TYPE=<code>;
//                                      the default number as pref
//   TYPE names the code does not spell the entry's type set, kept as read (TEL's
//     (FAX, PAGER, TEXT, HOME+FAX,     VOICE, EMAIL's INTERNET and PREF aside) in
//     CELL+WORK, X-...)                the extension item X-ZP-TYPES tied to the
//                                      entry, whose params hold the code read
//                                      with it; written as the entry's TYPE
//                                      while the entry still has that code
//   itemN.X-ABLabel and any other      an extension item tied to the entry (the
//     unknown property in the group    group's only TEL, EMAIL, ADR or URL):
//     of one TEL, EMAIL, ADR or URL    written in a group with that entry again
//                                      (groups re-numbered itemN); one whose
//                                      entry is gone goes out as it is held
//   a tie                              the item's name ends in the parameter
//                                      X-ZP-ENTRY="<TEL|EMAIL|ADR|URL>:<the
//                                      entry's value as written>", so it stays
//                                      with its entry whatever the order
//   NICKNAME, NOTE                     nicknames, comments (one property each)
//   grpN.ORG + grpN.TITLE              one organization (name; every further
//                                      unit an additional text, in order; and
//                                      position, paired by the group);
//                                      an ungrouped ORG takes the ungrouped TITLE
//   TITLE (ungrouped)                  org_title
//   BDAY, ANNIVERSARY                  events of type 1 and 2; other event codes
//                                      as X-ZP-EVENT;X-ZP-TYPE=<code>; the lunar
//                                      flag as the parameter X-ZP-LUNAR=1
//   CATEGORIES                         group names
//   PHOTO                              photo, as a URI (inline data as a data: URI)
//   UID, REV                           obj_uid, modified_time
//   X-ZP-FAVORITE, X-ZP-OUTLOOK-ID,    favorite, outlook_id, created_time
//   X-ZP-CREATED
//   any other property                 an extension item of the contact, named by
//                                      its group, name and parameters, and written
//                                      back as it came
//
// A date without a year (BDAY:--0415, --04-15, or Apple's X-APPLE-OMIT-YEAR)
// is held with the year kYearlessYear and written without a year again
// (--MM-DD in 3.0, --MMDD in 4.0).
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "contacts/Contact.h"
#include "platform/Export.h"

namespace vcard {

enum class Version { k30, k40 };

// The year a date without a year is held with (a leap year, so 29 February fits).
inline constexpr int kYearlessYear = 1604;

struct ReadCard {
    std::unique_ptr<CContact> contact;  // null when the card was skipped
    int line = 0;                       // the line of its BEGIN:VCARD, from 1
    QString error;                      // why it was skipped
};

struct ReadFile {
    std::vector<ReadCard> cards;
    // Set when the text as a whole is no vCard file (nothing in it is taken).
    QString error;
    int errorLine = 0;
};

// Reads every card of a file. The file is refused as a whole (error set, no
// cards) when it holds no BEGIN:VCARD, or ends inside a card (a truncated
// file); a card that cannot become a contact is returned with its error.
ZPDATAMGR_EXPORT ReadFile ReadContacts(const QByteArray& data);

// One card for the contact: UTF-8, CRLF line ends, lines folded at 75 octets.
ZPDATAMGR_EXPORT QByteArray WriteContact(const CContact& contact, Version version = Version::k30);

// The card as the import compares records: the 4.0 form without REV and
// without the pref marks (the store does not keep the default-number flag on
// its numbers when it loads them).
ZPDATAMGR_EXPORT QByteArray ComparableForm(const CContact& contact);

// Quoted-printable decoding: =XX escapes, '=' at a line end a soft break.
ZPDATAMGR_EXPORT QByteArray DecodeQuotedPrintable(const QByteArray& encoded);

}  // namespace vcard
