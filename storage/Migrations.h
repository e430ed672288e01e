// The layout version of a store and the steps that bring an older store to
// the layout this library writes.
//
// The version lives in the store itself (PRAGMA user_version). Version 1 is
// the layout of release 0.1.0, which wrote no version: a store without one is
// version 1 once the schema script has given it that layout's tables. Each
// later change of layout adds one numbered step here, in the library, so a
// store is upgraded even where the schema script beside it is an old copy.
//
//   version  step from the previous version
//   1        (release 0.1.0: the tables of the schema script)
//   2        ContactNumberIndex (normalised telephone numbers for lookups and
//            duplicate finding), its index on the key, and the triggers on
//            ContactNumbers that keep one index row per number row
//   3        table ContactExtensions: a contact's extension items;
//            Calendars.recurrence_rule and Calendars.time_zone_id
//   4        tables DavCollections and DavItems: the server collections a
//            profile syncs with (URL, sync token, last sync) and which stored
//            record each remote item is (path, ETag, state at the last sync)
//
// A step only adds what the store lacks (a table, a column, an index), so it
// may meet a store whose newer schema script already created part of it. All
// steps of one upgrade run in one BEGIN IMMEDIATE transaction: a second
// process opening the store meanwhile waits and then finds it current, and a
// process killed halfway leaves the old version as it was.
#pragma once

#include <QString>

#include "platform/Export.h"

class DBControl;

namespace migrations {

// One change of layout: what turns a store of version `to` - 1 into `to`.
struct Step {
    int to;
    // Runs the step's statements; false when one failed.
    bool (*apply)(DBControl& db);
};

// The layout version this library reads and writes.
ZPDATAMGR_EXPORT int CurrentVersion();

// The version a store says it has (0 when it says none); -1 when it cannot
// be read.
ZPDATAMGR_EXPORT int StoredVersion(DBControl& db);

// Brings the open store to `target` through `steps` (ascending `to`), in one
// transaction. True when the store is at `target` afterwards; `from` gets the
// version found (0 read as 1). A store of a version above `target` is left
// unchanged and `error` says so; so is one whose step failed.
ZPDATAMGR_EXPORT bool Upgrade(DBControl& db, const Step* steps, int stepCount, int target,
                              int& from, QString& error);
// Upgrade with this library's own steps to CurrentVersion().
ZPDATAMGR_EXPORT bool UpgradeToCurrent(DBControl& db, int& from, QString& error);

// A message for a store of a version newer than this library knows.
ZPDATAMGR_EXPORT QString NewerVersionMessage(int version);

// The step to version 2: the contact number index table, its key index and
// its triggers, filled with one row (key not yet computed) per stored number.
// Creates only what is missing, so it also restores an index someone dropped;
// a store without a ContactNumbers table is left as it is.
ZPDATAMGR_EXPORT bool AddContactNumberIndex(DBControl& db);

// Step helper: adds `column` (with its declaration, e.g. "TEXT") to `table`
// unless the table has it.
ZPDATAMGR_EXPORT bool AddColumnIfMissing(DBControl& db, const QString& table, const QString& column,
                                         const QString& declaration);

// The step to version 4: the CardDAV/CalDAV sync's mapping tables.
ZPDATAMGR_EXPORT bool AddDavMapping(DBControl& db);

}  // namespace migrations
