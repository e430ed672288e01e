/*
 * Carries out the batching that ChildRowBatch declares. AddParent records each record's id and
 * whether that id is exactly the integer its row holds. Distribute then calls
 * HasOnlySingleColumnIndexes, and Read runs one statement from Query and groups its rows by key in
 * m_ranges, indexes into m_rows. Drop empties both before the next child table.
 */
#include "storage/ChildRowBatch.h"

#include <limits>

#include "rovurizadu/DBControl.h"
#include "storage/SQLMaker.h"

namespace {

// The position of `column` in a select list, or -1.
int PositionOf(const CStringArray& columns, const CString& column) {
    // CompareNoCase matches "Contact_ID" to "contact_id"; when a name appears twice, the first
    // position is returned.
    for (INT_PTR i = 0; i < columns.GetSize(); ++i) {
        if (columns[i].CompareNoCase(column) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// An integer held by a row value, when it holds one.
bool IntegerOf(const QVariant& value, qlonglong& result) {
    // Only Int and LongLong values count, so a real or text value such as "17" yields false.
    const int type = value.typeId();
    if (type != QMetaType::LongLong && type != QMetaType::Int)
        return false;
    result = value.toLongLong();
    return true;
}

bool FitsInt(qlonglong value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

}  // namespace

ChildRowBatch::ChildRowBatch(DBControl* db, const CString& parentSelect, LPCWSTR parentKey)
    : m_db(db), m_parentSelect(parentSelect), m_parentKey(parentKey) {}

void ChildRowBatch::AddParent(SQLMaker& maker, QList<QVariant>& row) {
    Parent parent{maker.GetInt(row, m_parentKey), false};
    const int position = PositionOf(maker.Columns(), m_parentKey);
    qlonglong value = 0;
    // The record is exact only when its row's own value is an integer equal to the GetInt id; a
    // value of 4294967301 fails FitsInt and stays inexact.
    if (position >= 0 && position < row.size() && IntegerOf(row[position], value))
        parent.exact = FitsInt(value) && value == parent.id;
    m_parents.push_back(parent);
}

CString ChildRowBatch::Query(const CString& childSelect, LPCWSTR key) const {
    CString sql;
    // With childSelect "select a from T", key "cid", parent key "id" and parent select P, the
    // result is "select a from T where cid in (select id from (P)) order by cid, rowid".
    sql.Format(u"%s where %s in (select %s from (%s)) order by %s, rowid",
               static_cast<LPCWSTR>(childSelect), key, static_cast<LPCWSTR>(m_parentKey),
               static_cast<LPCWSTR>(m_parentSelect), key);
    return sql;
}

bool ChildRowBatch::HasOnlySingleColumnIndexes(LPCWSTR table) const {
    if (m_db == nullptr)
        return false;
    CString sql;
    sql.Format(
        u"select count(*) from pragma_index_list(%s) as list "
        u"where (select count(*) from pragma_index_info(list.name)) > 1",
        static_cast<LPCWSTR>(SQLMaker::Quote(table)));
    QList<QList<QVariant>> rows;
    // True only when the count query returns one row whose value is 0, meaning no index of the
    // table has more than one column.
    return m_db->execQuery(sql.ToQString(), rows) && rows.size() == 1 && !rows[0].isEmpty() &&
           rows[0][0].toLongLong() == 0;
}

bool ChildRowBatch::Drop() {
    m_rows.clear();
    m_ranges.clear();
    return false;
}

bool ChildRowBatch::Read(const SQLMaker& childMaker, const CString& childSelect, LPCWSTR key) {
    // Both are cleared first so rows from a previous child table never survive a failed read.
    m_rows.clear();
    m_ranges.clear();
    const int position = PositionOf(childMaker.Columns(), key);
    if (m_db == nullptr || position < 0)
        return false;
    if (!m_db->execQuery(Query(childSelect, key).ToQString(), m_rows))
        return Drop();
    qlonglong previous = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        qlonglong value = 0;
        if (position >= m_rows[r].size() || !IntegerOf(m_rows[r][position], value))
            return Drop();
        // The order by key puts equal keys next to each other. Keys 5,5,9 give 5→{0,2} and
        // 9→{2,1}, while keys 5,9,5 meet 5 again at 185 and drop everything.
        const bool sameAsPrevious = r > 0 && value == previous;
        previous = value;
        // Keys outside the int range belong to records that use their keyed select.
        if (!FitsInt(value))
            continue;
        const int id = static_cast<int>(value);
        if (sameAsPrevious) {
            // The entry exists because the previous row had this same id and either inserted or
            // grew it.
            ++m_ranges[id].count;
        } else if (m_ranges.contains(id)) {
            return Drop();
        } else {
            m_ranges.insert(id, Range{r, 1});
        }
    }
    return true;
}
