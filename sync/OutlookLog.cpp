/*
 * Loads one profile's identifier log rows from a chosen log table into a record array and searches
 * them linearly. OpenFromDB checks the table name against the four known ones, opens the ordinary
 * store through a fresh manager for the single query, and appends one entry per row. Find scans
 * the entries in slot order.
 */
#include "sync/OutlookLog.h"

#include <QList>
#include <QVariant>

#include <memory>

#include "rovurizadu/DBControl.h"
#include "storage/Catalogue.h"
#include "storage/PimsDBManager.h"
#include "storage/Statements.h"

namespace {
const LPCWSTR kLogTables[] = {tables::OutlookContactLog, tables::OutlookCalendarLog,
                              tables::OutlookTodoLog, tables::OutlookMemoLog};

template <class Match>
COutlookLog* FirstWhere(COutlookLogs& logs, Match match) {
    for (int i = 0; i < logs.GetCount(); ++i) {
        if (match(*logs.GetAt(i)))
            return logs.GetAt(i);
    }
    return nullptr;
}

// True for the names of the four log tables, spelt exactly.
bool IsLogTable(const CString& table) {
    // The comparison is exact, so a name differing only in case is refused.
    for (LPCWSTR name : kLogTables) {
        if (table == CString(name))
            return true;
    }
    return false;
}
}  // namespace

long COutlookLogs::OpenFromDB(CString strTable) {
    // The table name goes into the statement as it stands, so only the known
    // names may reach it.
    if (!IsLogTable(strTable))
        return 0;
    CString sql;
    sql.Format(u"select pc_id,outlook_id from %s where profile_id=%d",
               static_cast<LPCWSTR>(strTable), m_nProfileId);
    PimsDBManager manager;
    const QList<QList<QVariant>> rows = statements::Rows(&manager, sql);
    // Entries already in the array stay; a second call for the same table adds its rows again.
    for (const QList<QVariant>& row : rows) {
        COutlookLog* entry = AddNew();
        // A missing or non-numeric pc_id reads as 0.
        entry->pc_id = row.value(0).toInt();
        entry->outlook_id = CString(row.value(1).toString());
    }
    return static_cast<long>(rows.size());
}

COutlookLog* COutlookLogs::Find(int nPcId) {
    return FirstWhere(*this, [&](const COutlookLog& entry) { return entry.pc_id == nPcId; });
}

COutlookLog* COutlookLogs::Find(CString strOutlookId) {
    return FirstWhere(*this,
                      [&](const COutlookLog& entry) { return entry.outlook_id == strOutlookId; });
}
