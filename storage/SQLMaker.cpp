/*
 * Accumulates comma-separated column and value text, then trims the trailing commas and wraps it
 * as a select, insert or delete statement. AddColumn also records each name in a select list. The
 * readers look up positions in that list, cache them per name and drop the cache whenever the list
 * changes. Clear resets all of it, so one maker can serve several statements in turn.
 */
#include "storage/SQLMaker.h"

void SQLMaker::Clear() {
    m_columnText.Empty();
    m_valueText.Empty();
    m_columns.RemoveAll();
    // Positions cached for the old select list would point into the wrong columns of the next one.
    m_positions.clear();
}

void SQLMaker::AddColumn(CString column) {
    m_columns.Add(column);
    // Adding a column can give an already cached name a new matching position, so the cache starts
    // over.
    m_positions.clear();
    m_columnText += column;
    m_columnText += u',';
}

void SQLMaker::AddColumns(const ColumnList& columns) {
    for (const ColumnInfo& column : columns) AddColumn(column.name);
}

void SQLMaker::AddValue(const CString& column, const CString& literal) {
    m_columnText += column;
    m_columnText += u',';
    m_valueText += literal;
    m_valueText += u',';
}

void SQLMaker::AddText(CString column, CString value) {
    // Empty text leaves out the column as well as its value, so the column keeps whatever default
    // the table gives it.
    if (!value.IsEmpty()) AddValue(column, Quote(value));
}

void SQLMaker::AddInt(CString column, int value) {
    CString text;
    text.Format(u"%d", value);
    AddValue(column, text);
}

void SQLMaker::AddUInt(CString column, UINT value) {
    CString text;
    text.Format(u"%u", value);
    AddValue(column, text);
}

void SQLMaker::AddDate(CString column, COleDateTime value) {
    if (value.GetStatus() == COleDateTime::valid) AddValue(column, DateText(value.m_dt));
}

void SQLMaker::TrimCommas() {
    // Each Add leaves a comma after its item; trimming both ends turns "a,b," into "a,b".
    m_columnText.Trim(u',');
    m_valueText.Trim(u',');
}

CString SQLMaker::MakeInsertQuery(CString table) {
    TrimCommas();
    // With columns id and name and values 5 and 'x', table t gives: insert into t(id,name) values
    // (5,'x').
    return CString(u"insert into ") + table + u"(" + m_columnText + u")" + u" values (" +
           m_valueText + u")";
}

CString SQLMaker::MakeSelectQuery(CString table, CString whereColumn, int value) {
    TrimCommas();
    CString sql = CString(u"select ") + m_columnText + u" from " + table;
    if (!whereColumn.IsEmpty()) {
        CString condition;
        // Columns id and name, table t, where id and 5: select id,name from t where id = 5. An
        // empty where column selects every row.
        condition.Format(u" where %s = %d", static_cast<LPCWSTR>(whereColumn), value);
        sql += condition;
    }
    return sql;
}

CString SQLMaker::MakeSelectQuery(CString table, CString whereColumn, CString value) {
    TrimCommas();
    CString sql = CString(u"select ") + m_columnText + u" from " + table;
    if (!whereColumn.IsEmpty() && !value.IsEmpty()) {
        // A value of "42" or "-7" stays bare; "4a" becomes '4a'. An empty value or column adds no
        // where clause at all.
        sql += CString(u" where ") + whereColumn + u" = " +
               (IsDecimalInteger(value) ? value : Quote(value));
    }
    return sql;
}

CString SQLMaker::MakeDeleteQuery(CString table, CString whereColumn, int value) {
    // No trimming here: only the table and the condition are used. An empty where column gives a
    // statement that deletes every row of the table.
    CString sql = CString(u"DELETE FROM ") + table;
    if (!whereColumn.IsEmpty()) {
        CString condition;
        condition.Format(u" WHERE %s=%d", static_cast<LPCWSTR>(whereColumn), value);
        sql += condition;
    }
    return sql;
}

// Readers. Each walks the column list and, at every position whose name matches
// (ignoring case), looks at the row's value there:
//
//   reader     String  Int      LongLong        Double   invalid    other  none found
//   GetString  text    next     next            next     next       next   ""
//   GetInt     0       value    value as int    next     0          next   0
//   GetDate    next    date     as int, date    date     null date  next   null date
//
// "next" goes on with the next matching position. Text converts losslessly.
const std::vector<int>& SQLMaker::PositionsOf(const CString& column) {
    auto found = m_positions.find(column.Str());
    if (found != m_positions.end()) return found->second;
    std::vector<int> positions;
    for (INT_PTR i = 0; i < m_columns.GetSize(); ++i) {
        if (m_columns[i].CompareNoCase(column) == 0) positions.push_back(static_cast<int>(i));
    }
    // The returned reference stays valid until the map is cleared, since the map's values do not
    // move when it grows.
    return m_positions.emplace(column.Str(), std::move(positions)).first->second;
}

CString SQLMaker::GetString(QList<QVariant>& row, CString column) {
    for (const int i : PositionsOf(column)) {
        const QVariant value = i < row.size() ? row[i] : QVariant();
        if (value.typeId() == QMetaType::QString) return CString(value.toString());
    }
    return CString();
}

int SQLMaker::GetInt(QList<QVariant>& row, CString column) {
    for (const int i : PositionsOf(column)) {
        const QVariant value = i < row.size() ? row[i] : QVariant();
        switch (value.typeId()) {
            case QMetaType::QString:
                return 0;
            case QMetaType::Int:
                return value.toInt();
            case QMetaType::LongLong:
                return static_cast<int>(value.toLongLong());
            case QMetaType::UnknownType:
                return 0;
            default:
                break;
        }
    }
    return 0;
}

COleDateTime SQLMaker::GetDate(QList<QVariant>& row, CString column) {
    for (const int i : PositionsOf(column)) {
        const QVariant value = i < row.size() ? row[i] : QVariant();
        switch (value.typeId()) {
            case QMetaType::Int:
                return COleDateTime(static_cast<DATE>(value.toInt()));
            case QMetaType::LongLong:
                return COleDateTime(static_cast<DATE>(static_cast<int>(value.toLongLong())));
            case QMetaType::Double:
                return COleDateTime(value.toDouble());
            case QMetaType::UnknownType: {
                COleDateTime nullDate(0.0);
                nullDate.SetStatus(COleDateTime::null);
                return nullDate;
            }
            default:
                break;
        }
    }
    COleDateTime nullDate(0.0);
    nullDate.SetStatus(COleDateTime::null);
    return nullDate;
}

// O'Neil becomes 'O''Neil'.
CString SQLMaker::Quote(const CString& text) { return CString(u"'") + Escape(text) + u"'"; }

CString SQLMaker::Escape(CString text) {
    text.Replace(u"'", u"''");
    return text;
}

bool SQLMaker::IsDecimalInteger(const CString& text) {
    const int length = text.GetLength();
    int i = length > 0 && text.GetAt(0) == u'-' ? 1 : 0;
    // Empty text and a lone "-" have no digit and are not integers; "+1", "1.0" and " 1" fail on
    // their first non-digit.
    if (i >= length) return false;
    for (; i < length; ++i) {
        const WCHAR ch = text.GetAt(i);
        if (ch < u'0' || ch > u'9') return false;
    }
    return true;
}

CString SQLMaker::DateText(DATE value) {
    CString text;
    // Fifteen significant digits: 45000.5 prints as 45000.5, with no trailing zeros.
    text.Format(u"%.15g", value);
    return text;
}
