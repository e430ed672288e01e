// The sync backup history: which phone profile was backed up into which
// profile, when, and the three values of the contact, calendar and memo parts.
// The library only reads SyncBackupHistory; CSyncBackups loads all of it.
#pragma once

#include "model/Collection.h"

class ZPDATAMGR_EXPORT CSyncBackup : public CCmdTarget {
public:
    CSyncBackup() = default;
    ~CSyncBackup() override = default;

    int Source_profile_id = 0;
    int profile_id = 0;
    COleDateTime backup_date;  // 0.0, valid
    int backup_contact = 0;
    int backup_calendar = 0;
    int backup_memo = 0;
};

class ZPDATAMGR_EXPORT CSyncBackups : public CRecordArray<CSyncBackup> {
public:
    CSyncBackups() = default;
    ~CSyncBackups() override = default;

    // Appends one record per row of SyncBackupHistory (every profile, in the
    // store's order) and returns the number of rows; 0 when the query fails.
    long OpenFromDB();

private:
    using CRecordArray::Add;
    using CRecordArray::Delete;
    using CRecordArray::Find;
    using CRecordArray::GetById;
};
