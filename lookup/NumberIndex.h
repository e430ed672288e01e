// The contact number index: the key of every stored telephone number
// (lookup/PhoneNumbers.h), so that "who has this number?" is one indexed query.
//
// How it stays in step with the store, whoever writes it:
//   - Table ContactNumberIndex (number_id, contact_id, normalized, region) is
//     created by layout step 2 (storage/Migrations.h) together with triggers
//     on ContactNumbers: every insert or update of a number row (re)creates its
//     index row with normalized NULL, every delete removes it. The triggers live
//     in the store, so they fire for this library's save pass and for any other
//     program writing plain SQL alike.
//   - SQL cannot call libphonenumber, so keys are computed lazily: before each
//     lookup or duplicate search, RefreshNumberIndex computes the key of every
//     row whose normalized is NULL (found through the index on normalized).
//   - The keys of a store are those of one region, the one stored beside each
//     key. A refresh for another region recomputes every key (one pass over the
//     numbers, once per change of region).
//   - While the table and its three triggers exist the index holds exactly
//     one row per number row. When one of them is missing (dropped by someone)
//     they are made again by the same step, the rows of numbers written
//     meanwhile are added and rows of numbers deleted meanwhile dropped.
// Confirming a current index is a look at the schema and two probes of the key
// index; the refresh writes only when it has something to do, in one
// transaction.
#pragma once

#include <QList>
#include <QString>

#include "platform/Export.h"

class DBControl;

namespace lookup {

// Brings the index of the open store up to date for `region`; false (and
// `error` set when given) when a statement failed.
ZPDATAMGR_EXPORT bool RefreshNumberIndex(DBControl& db, const QString& region,
                                         QString* error = nullptr);

// One stored number that matched: its contact, the contact's name (given,
// additional and family joined) and the number as it is stored.
struct NumberMatch {
    int contactId = 0;
    QString name;
    QString number;
};

// The numbers of live contacts of `profileId` that are `number` (read against
// `region`), by contact id and then number row. None for a number without
// digits. False when a statement failed.
ZPDATAMGR_EXPORT bool LookupNumber(DBControl& db, int profileId, const QString& number,
                                   const QString& region, QList<NumberMatch>& matches,
                                   QString* error = nullptr);
// The same on the ordinary store.
ZPDATAMGR_EXPORT bool LookupNumber(int profileId, const QString& number, const QString& region,
                                   QList<NumberMatch>& matches, QString* error = nullptr);

}  // namespace lookup
