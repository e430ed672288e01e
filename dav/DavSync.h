// Two-way sync of one profile with one CardDAV address book (contacts) and
// one CalDAV calendar (schedule entries and to-dos; memos when the calendar
// takes VJOURNAL).
//
// One run:
//   1. finds the collections: given directly, or from the server URL through
//      the principal and its home sets (RFC 6764 well-known addresses as a
//      fallback); a home set without an address book or calendar gets one;
//   2. per collection, asks what changed there since the last sync
//      (sync-collection, RFC 6578, from the kept token; else the ETags of a
//      depth-1 PROPFIND), fetches changed items with one multiget per hundred;
//   3. compares with the records (every record of the profile, trash
//      included) and the mapping kept in the store (dav/Mapping.h), and acts
//      by the table in dav/SyncTable.h: writes with If-Match / If-None-Match,
//      a 412 answer handled as a conflict, conflict losers written to the
//      conflicts folder;
//   4. keeps the new sync token only when every change from there was taken.
// The mapping is written as the work goes, so a run that is killed or loses
// its connection leaves records and mapping consistent; the next run pairs
// items the mapping missed by their UID and finishes the work without
// duplicates. Texts come from interchange/ (vCard 3.0 up, iCalendar 2.0).
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

#include "dav/Http.h"
#include "dav/Mapping.h"
#include "platform/Export.h"

namespace dav {

struct Account {
    QUrl server;       // where discovery starts; may be empty when both collections are given
    QUrl addressBook;  // the contacts collection, when not to be discovered
    QUrl calendar;     // the calendar collection, when not to be discovered
    Credentials credentials;
    int timeoutSeconds = 30;
};

struct SyncOptions {
    bool dryRun = false;      // decide and report, change nothing on either side
    QString conflictsFolder;  // empty: "conflicts" beside the store
    // Called after each action with the work done and the work planned.
    std::function<void(const QString& what, int done, int total)> progress;
};

struct Counts {
    int up = 0;            // sent to the server (new or changed)
    int down = 0;          // taken into the store (new or changed)
    int deletedHere = 0;   // moved to the trash here
    int deletedThere = 0;  // deleted on the server
    int conflicts = 0;
    int failed = 0;  // items left for the next run
};

struct CollectionResult {
    bool synced = false;
    QUrl url;
    Counts counts;
    QStringList conflictFiles;  // where each conflict's other version was kept
    QStringList notes;          // per item: what was left for the next run, and why
};

struct SyncResult {
    bool ok = false;         // every collection synced completely
    bool cancelled = false;  // stopped by CancelSync; the next run finishes the work
    QString error;           // why the run stopped (one line)
    CollectionResult contacts;
    CollectionResult calendar;
    int requests = 0;  // HTTP requests sent
};

ZPDATAMGR_EXPORT SyncResult Sync(int profileId, const Account& account,
                                 const SyncOptions& options = {});

// Asks a running Sync to stop after the item it is on (safe from a signal handler).
ZPDATAMGR_EXPORT void CancelSync();

// The collections each profile syncs with, and when it last did.
ZPDATAMGR_EXPORT bool SyncStatus(std::vector<CollectionRow>& rows, QString* error);

// The conflicts folder used when SyncOptions names none.
ZPDATAMGR_EXPORT QString DefaultConflictsFolder();

}  // namespace dav
