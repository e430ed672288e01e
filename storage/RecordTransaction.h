// RecordTransaction: makes the rows one record writes (its main row, detail
// rows, log entry and memberships) a single transaction on the manager's store.
//
// A save pass opens one per record and commits it when that record is done,
// whether the record succeeded or failed, so every outcome other than a crash
// leaves exactly the rows written so far, and a crash leaves whole records only.
#pragma once

#include "platform/Export.h"

class PimsDBManager;

class ZPDATAMGR_EXPORT RecordTransaction {
public:
    explicit RecordTransaction(PimsDBManager* manager);
    ~RecordTransaction();
    RecordTransaction(const RecordTransaction&) = delete;
    RecordTransaction& operator=(const RecordTransaction&) = delete;

    // Commits now; false when the commit failed (the record's rows are then
    // rolled back). Without an open transaction it does nothing and returns true.
    bool Commit();

private:
    PimsDBManager* m_manager;
    bool m_open;
};
