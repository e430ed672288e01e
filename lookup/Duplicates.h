// Finding contacts that are likely one person.
//
// Each live contact of a profile gets keys:
//   strong  "number <key>"  the key of each of its numbers (lookup/PhoneNumbers.h)
//           "e-mail <a>"    each e-mail address, trimmed and case-folded
//   weak    "name <n>"      its given, additional and family names folded
//                           (lookup/NameKeys.h), twice: with ü/ue-style
//                           transliteration and with diacritics only dropped
// Contacts sharing a strong key belong together, transitively: those groups
// are the duplicates, with every key shared inside the group as a reason. A
// name alone never joins contacts: contacts that share only a name (their
// strong keys differ or are missing) are reported as a separate group marked
// nameOnly, a suggestion for the user to look at.
//
// The work is linear in the number of contacts and their entries: keys are
// collected into hash tables and joined with a union-find; no two contacts
// are ever compared directly.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/Export.h"

class DBControl;

namespace lookup {

struct DuplicateGroup {
    QList<int> ids;       // ascending
    QStringList reasons;  // the shared keys, sorted
    bool nameOnly = false;
};

// The groups of the live contacts of `profileId` in the open store, numbers
// read against `region`: strong groups first, then name-only suggestions,
// each ordered by its smallest id. False when a statement failed.
ZPDATAMGR_EXPORT bool FindDuplicates(DBControl& db, int profileId, const QString& region,
                                     QList<DuplicateGroup>& groups, QString* error = nullptr);
// The same on the ordinary store.
ZPDATAMGR_EXPORT bool FindDuplicates(int profileId, const QString& region,
                                     QList<DuplicateGroup>& groups, QString* error = nullptr);

}  // namespace lookup
