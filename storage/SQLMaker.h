// SQLMaker: builds select, insert and delete statements from a column list and
// a value list, and reads typed values back out of the rows of a select it
// built, finding each value by its column name (ignoring case).
//
// Values in statement text: text quoted with every ' doubled; integers "%d" or
// "%u"; dates as the OLE double with "%.15g". Empty text and dates that are not
// valid are left out of an insert altogether, column and value.
#pragma once

#include <QList>
#include <QVariant>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/AfxCollections.h"
#include "platform/AfxString.h"
#include "platform/OleDateTime.h"
#include "storage/Catalogue.h"

class ZPDATAMGR_EXPORT SQLMaker {
public:
    SQLMaker() = default;
    ~SQLMaker() = default;

    void Clear();
    void AddColumn(CString column);
    // Adds every column of a catalogue list, in order.
    void AddColumns(const ColumnList& columns);
    void AddText(CString column, CString value);
    void AddInt(CString column, int value);
    void AddUInt(CString column, UINT value);
    void AddDate(CString column, COleDateTime value);

    CString MakeInsertQuery(CString table);
    CString MakeSelectQuery(CString table, CString whereColumn, int value);
    // A `value` that is a decimal integer goes in as it stands; any other text
    // goes in as a quoted literal, so it can never change the statement.
    CString MakeSelectQuery(CString table, CString whereColumn, CString value);
    CString MakeDeleteQuery(CString table, CString whereColumn, int value);

    // Readers; see the type table in SQLMaker.cpp.
    CString GetString(QList<QVariant>& row, CString column);
    int GetInt(QList<QVariant>& row, CString column);
    COleDateTime GetDate(QList<QVariant>& row, CString column);

    const CStringArray& Columns() const { return m_columns; }

    // Quotes text as an SQL literal: 'text' with every ' doubled.
    static CString Quote(const CString& text);
    // Doubles every ' of `text` (for texts placed between quotes by a format).
    static CString Escape(CString text);
    // True for an optional '-' followed by one or more decimal digits.
    static bool IsDecimalInteger(const CString& text);
    // "%.15g" of a date's value.
    static CString DateText(DATE value);

private:
    // Appends a column and its literal value text to an insert.
    void AddValue(const CString& column, const CString& literal);
    void TrimCommas();
    // The positions of the select list whose name matches `column` ignoring
    // case, found once per name and select list: readers run for every value
    // of every row.
    const std::vector<int>& PositionsOf(const CString& column);

    CString m_columnText;
    CString m_valueText;
    CStringArray m_columns;
    std::unordered_map<std::u16string, std::vector<int>> m_positions;
};
