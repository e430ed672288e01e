// The Outlook identifier logs: which store row (pc_id) a record taken from
// Outlook became, one row per record in OutlookContactLog, OutlookCalendarLog,
// OutlookTodoLog or OutlookMemoLog. COutlookLogs reads one profile's entries
// of one log table and finds an entry by row id or by Outlook identifier.
#pragma once

#include "model/Collection.h"

class ZPDATAMGR_EXPORT COutlookLog : public CCmdTarget {
public:
    COutlookLog() = default;
    ~COutlookLog() override = default;

    int pc_id = 0;
    CString outlook_id;
};

class ZPDATAMGR_EXPORT COutlookLogs : public CRecordArray<COutlookLog> {
public:
    explicit COutlookLogs(int nProfileId) : m_nProfileId(nProfileId) {}
    ~COutlookLogs() override = default;

    // Appends the profile's entries of log table `strTable` and returns the
    // number of rows read. Only the four log tables are accepted: any other
    // name returns 0 without opening the store. A failed query reads 0 rows.
    long OpenFromDB(CString strTable);
    // The first entry, from slot 0 upward, with this pc_id; null when none.
    COutlookLog* Find(int nPcId);
    // The first entry whose outlook_id equals `strOutlookId` exactly.
    COutlookLog* Find(CString strOutlookId);

    int m_nProfileId;

private:
    using CRecordArray::Add;
    using CRecordArray::Delete;
    using CRecordArray::GetById;
};
