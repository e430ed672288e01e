/*
 * Thin wrappers that hand a CString statement to the manager's database component as text and
 * reduce its outcome to a bool, an id or rows, plus helpers that append clauses to a select.
 */
#include "storage/Statements.h"

#include "rovurizadu/DBControl.h"
#include "storage/PimsDBManager.h"

namespace statements {

bool Run(PimsDBManager* manager, const CString& sql) {
    return manager->GetDBControl()->execQuery(sql.ToQString());
}

int Insert(PimsDBManager* manager, const CString& sql) {
    int id = -1;
    (void)manager->GetDBControl()->execQuery(sql.ToQString(), id);  // id stays -1 on failure
    return id;
}

QList<QList<QVariant>> Rows(PimsDBManager* manager, const CString& sql) {
    QList<QList<QVariant>> rows;
    (void)manager->GetDBControl()->execQuery(sql.ToQString(), rows);  // no rows on failure
    return rows;
}

CString LiveOnly(const CString& select) {
    CString sql;
    // Joined with AND, so `select` must already end in a where condition.
    sql.Format(u"%s AND is_deleted = '0'", static_cast<LPCWSTR>(select));
    return sql;
}

CString ChangedSince(const CString& select, double lastSync) {
    if (lastSync == 0.0)
        return select;
    CString sql;
    // %f prints six decimals: a last sync of 45000.25 becomes 45000.250000 in both comparisons.
    sql.Format(u"%s AND (created_time > %f OR modified_time > %f)", static_cast<LPCWSTR>(select),
               lastSync, lastSync);
    return sql;
}

}  // namespace statements
