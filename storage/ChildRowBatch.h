// ChildRowBatch: the rows of a child table (a contact's numbers, an item's
// alarms, a message's numbers, ...) for every record of one load, read with a
// single statement instead of one keyed select per record, and handed to the
// records in the order the load appended them.
//
// The statement is the child table's select list, restricted to the ids the
// load's own select returns and ordered by id and then by rowid:
//
//   select <columns> from <table> where <key> in
//       (select <parent key> from (<the load's select>)) order by <key>, rowid
//
// A keyed select ("... where <key> = 17") returns one record's rows in rowid
// order when it walks a single-column index on the key or scans the table, so
// each record then receives exactly the rows, in exactly the order, of its own
// keyed select. An index of several columns (say on (contact_id, number), as
// previous-generation files and other programs' stores may have) can make the
// keyed select return its rows in that index's order instead. Where the order
// cannot be vouched for, the record gets its rows through the keyed select
// after all (`loadOne`):
//   - the child table has an index of more than one column, as the store's
//     own index list says: every record of the load;
//   - the batched statement failed (a table missing from an old file, a table
//     without rowids): every record of the load;
//   - a selected key is not an integer, or equal keys are not adjacent: every
//     record, since the store's own comparison rules then decide what a keyed
//     select matches;
//   - the record's id as read (SQLMaker::GetInt) is not the integer value its
//     row holds (NULL, text, real or out-of-range ids): that record.
// A record whose id appears several times in the load gets the rows each time,
// as it would from its own select.
#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

#include <vector>

#include "platform/AfxString.h"
#include "platform/Export.h"

class DBControl;
class SQLMaker;

class ZPDATAMGR_EXPORT ChildRowBatch {
public:
    // `parentSelect` is the statement the load read its records with and
    // `parentKey` the id column in its select list.
    ChildRowBatch(DBControl* db, const CString& parentSelect, LPCWSTR parentKey);

    // Notes the next record of the load, read from `row` through `maker`.
    void AddParent(SQLMaker& maker, QList<QVariant>& row);
    // The id of the i-th record, as SQLMaker::GetInt read it.
    int ParentId(int index) const { return m_parents[index].id; }
    int ParentCount() const { return static_cast<int>(m_parents.size()); }

    // Reads the child table `table`, `childMaker` holding its select list and
    // `childSelect` its select without condition, then for every record in
    // the order noted calls apply(index, row) for each of its rows, in order,
    // or loadOne(index) where the rows have to come from the keyed select.
    template <class Apply, class LoadOne>
    void Distribute(const SQLMaker& childMaker, LPCWSTR table, const CString& childSelect,
                    LPCWSTR key, Apply apply, LoadOne loadOne) {
        if (m_parents.empty())
            return;
        const bool batched =
            HasOnlySingleColumnIndexes(table) && Read(childMaker, childSelect, key);
        for (int i = 0; i < ParentCount(); ++i) {
            const Parent& parent = m_parents[i];
            if (!batched || !parent.exact) {
                loadOne(i);
                continue;
            }
            const auto range = m_ranges.constFind(parent.id);
            if (range == m_ranges.constEnd())
                continue;
            for (int r = range->first; r < range->first + range->count; ++r) apply(i, m_rows[r]);
        }
        Drop();
    }

    // The batched statement of a child table.
    CString Query(const CString& childSelect, LPCWSTR key) const;

private:
    struct Parent {
        int id;
        bool exact;  // the row's own value is the integer `id`
    };
    struct Range {
        int first;
        int count;
    };

    // True when no index of `table` has more than one column (see above).
    bool HasOnlySingleColumnIndexes(LPCWSTR table) const;
    // Runs the batched statement and indexes its rows by key; false when the
    // rows cannot stand for the records' keyed selects (see above).
    bool Read(const SQLMaker& childMaker, const CString& childSelect, LPCWSTR key);
    // Lets go of the rows read; false.
    bool Drop();

    DBControl* m_db;
    CString m_parentSelect;
    CString m_parentKey;
    std::vector<Parent> m_parents;
    QList<QList<QVariant>> m_rows;
    QHash<int, Range> m_ranges;
};
