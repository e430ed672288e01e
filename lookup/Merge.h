// Merging contacts that are one person into one of them.
//
// The first id is kept. It receives, from each of the others in order, every
// entry it lacks: numbers (compared by their key, lookup/PhoneNumbers.h),
// e-mail addresses (case-folded), URLs, addresses, nicknames, messengers,
// organizations, comments (compared folded) and events (date and type); each
// entry is kept once. A name field (given, additional, family, prefix, suffix,
// and the phonetic ones), the organization title and the photo are taken from
// another contact when the kept one's is empty, or is the start of the other's
// ("J." -> "Jürgen"); the favorite flag when any of them has it; the group
// memberships of all. The others then go to the trash under the store's trash
// rules (CContacts::TrashContactRows), so a merge can be undone by hand.
//
// Everything is written in one transaction: when any statement fails the store
// is left exactly as it was.
#pragma once

#include <QList>
#include <QString>

#include "platform/Export.h"

class CContact;
class PimsDBManager;

namespace lookup {

// Merges the live contacts `ids` (at least two, distinct, all of `profileId`)
// into ids.first(); numbers are compared under `region`. `merged` receives the
// kept contact as it is (or would be) afterwards. With `dryRun` nothing is
// written. False, with `error`, when an id is not a live contact of the
// profile or a statement failed; the store is then unchanged.
ZPDATAMGR_EXPORT bool MergeContacts(PimsDBManager& manager, int profileId, const QList<int>& ids,
                                    const QString& region, bool dryRun, CContact& merged,
                                    QString* error = nullptr);
// The same on the ordinary store.
ZPDATAMGR_EXPORT bool MergeContacts(int profileId, const QList<int>& ids, const QString& region,
                                    bool dryRun, CContact& merged, QString* error = nullptr);

}  // namespace lookup
