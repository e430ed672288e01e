// SaveGroup: the transaction a save pass writes its records in, shared by a
// group of consecutive records and committed when the group is full or old.
//
// Each record is written between a savepoint and its release, so a record
// whose statement fails leaves none of its rows (rolled back to its
// savepoint) while the records before it in the group stay. A record is
// stored only once its group has committed; the pass tells the host about a
// record only then.
//
// Groups grow: the first holds one record, each next one twice as many, up
// to kMaxRecords; a group is also closed once kMaxAge has passed since it
// began. A host therefore hears of the first record at once and of the rest
// steadily, while a long save pays for one commit per few hundred records
// instead of one per record.
#pragma once

#include <QElapsedTimer>

#include "platform/Export.h"

class PimsDBManager;

class ZPDATAMGR_EXPORT SaveGroup {
public:
    static constexpr int kMaxRecords = 256;
    static constexpr qint64 kMaxAgeMs = 50;

    explicit SaveGroup(PimsDBManager* manager);
    // Rolls back a group left open (a pass that threw): nothing half-written stays.
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    // Starts the next record: begins the group's transaction when none is
    // open (BEGIN IMMEDIATE) and sets the record's savepoint. False when
    // either failed: nothing of the record may then be written.
    bool BeginRecord();
    // Ends the record: keeps its rows when `written`, otherwise rolls them
    // back. False when the store refused (the record's rows are then not
    // kept either).
    bool EndRecord(bool written);
    // True when the open group is full or old enough to commit.
    bool Due() const;
    // Commits the open group (nothing to do without one); false when the
    // commit failed, and then none of the group's records is stored.
    bool Commit();
    bool IsOpen() const { return m_open; }

private:
    PimsDBManager* m_manager;
    bool m_open = false;
    int m_records = 0;    // records in the open group
    int m_groupSize = 1;  // records the open group may hold
    QElapsedTimer m_age;
};
